#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "render/Backend.h"

typedef struct _TTF_Font TTF_Font;

namespace eng {

/// TrueType text through SDL_ttf. Lines are laid out here (hard breaks, then word wrapping to the
/// style's width), so measure() and render() always agree on the block's size.
class SdlFontRasterizer : public FontRasterizer {
public:
    SdlFontRasterizer();
    ~SdlFontRasterizer() override;
    bool measure(const std::string& text, const TextStyle& style, Size& out) override;
    bool render(const std::string& text, const TextStyle& style, Image& out) override;
    /// SDL_ttf keeps each font's glyphs, laid out and drawn, for as long as the font is open.
    void loadGlyphs(const std::string& text, const TextStyle& style) override;

    /// Fonts opened so far (one per file, pixel size and weight).
    size_t openFonts() const { return fonts_.size(); }

    struct Line {
        std::string text;
        int width = 0;
    };
    struct Layout {
        std::vector<Line> lines;
        int width = 0, height = 0, lineSkip = 0;
    };
    /// The lines the text breaks into and the block's size in pixels; false without the font.
    bool layout(const std::string& text, const TextStyle& style, Layout& out);

private:
    TTF_Font* font(const TextStyle& style);
    /// The file's bytes, read once for all its sizes; null when it cannot be read.
    const std::vector<uint8_t>* fontBytes(const std::string& path);

    using Key = std::tuple<std::string, int, bool>;
    // Declared before the fonts, which read from these bytes until they are closed.
    std::map<std::string, std::vector<uint8_t>> files_;
    std::map<Key, TTF_Font*> fonts_;
    std::set<std::string> reported_;
    bool ready_ = false;
};

}  // namespace eng
