#pragma once
#include <memory>
#include <string>
#include <vector>

#include "render/Backend.h"
#include "render/TextEffects.h"
#include "scene/Node.h"

namespace eng {

class Texture;

/// A text. TrueType by file name, or a system font by family name (through the alias table).
/// The text is rendered once per change; its content size is the text block's size.
class Label : public Node {
public:
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float size,
                                Size dimensions = {}, TextAlign align = TextAlign::Left);
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float size,
                                       Size dimensions = {}, TextAlign align = TextAlign::Left);
    const char* typeName() const override { return "Label"; }

    void setString(const std::string& text);
    const std::string& string() const { return text_; }
    void setAlignment(TextAlign align);
    void setDimensions(float width, float height);
    void setBold(bool bold);
    void setFontSize(float size);
    float fontSize() const { return style_.size; }
    const std::string& fontName() const { return fontName_; }
    /// A dark rim and/or drop shadow drawn around the glyphs. They spill outside the content
    /// box, so turning them on moves nothing in a layout.
    void setEffects(const TextEffects& fx);
    const TextEffects& effects() const { return effects_; }

    void draw(RenderQueue& queue, const Affine& world, uint8_t opacity, Color3B color) override;

    /// Rasterises `text` as this label would show it, into the text cache, ahead of the frame
    /// that shows it. The caller keeps the texture for as long as the text should stay ready.
    std::shared_ptr<Texture> prerender(const std::string& text) const;
    /// Texts this label will show (a counter's coming numbers): rasterised ahead, a few a frame,
    /// where frames are drawn, the rest with its first drawing (never, where nothing is drawn),
    /// and kept while the label lives, so changing to one of them only swaps a texture.
    void setUpcomingTexts(std::vector<std::string> texts);
    /// Rasterises the text now instead of with the first drawing, for a label made ahead of the
    /// frame that shows it. Where frames are not being drawn (headless runs) it leaves that to a
    /// drawing, as the label would.
    void rasteriseAhead();
    /// Loads the glyphs of `text` in that font and size into the fonts' caches, where frames are
    /// drawn, so texts of them made later (a popup's score lines) lay out and rasterise quickly.
    static void loadGlyphs(const std::string& text, const std::string& fontFile, float size);

protected:
    Label();
    void relayout();
    void refreshTexture();

    std::string text_, fontName_;
    TextStyle style_;
    TextEffects effects_;
    Size dimensions_;
    std::shared_ptr<Texture> texture_;
    std::vector<std::string> upcoming_;
    std::vector<std::shared_ptr<Texture>> prepared_;
    bool textureDirty_ = true;
    FontRasterizer* measuredWith_ = nullptr;  ///< the fonts of the last layout
};

}  // namespace eng
