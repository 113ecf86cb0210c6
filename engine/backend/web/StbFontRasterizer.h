#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "render/Backend.h"

namespace eng {

/// TrueType text through stb_truetype: no SDL, so it serves the browser build. Sizes are pixels
/// per em, as the desktop's SDL_ttf reads them; lines break at '\n' and wrap at blanks to the
/// style's width (a word wider than the line breaks between characters), so measure() and
/// render() always agree. Bold is drawn by thickening the strokes.
class StbFontRasterizer : public FontRasterizer {
public:
    StbFontRasterizer();
    ~StbFontRasterizer() override;
    bool measure(const std::string& text, const TextStyle& style, Size& out) override;
    bool render(const std::string& text, const TextStyle& style, Image& out) override;

    struct Line {
        std::u32string text;
        int width = 0;
    };
    struct Layout {
        std::vector<Line> lines;
        int width = 0, height = 0, lineSkip = 0, ascent = 0;
    };
    /// The lines the text breaks into and the block's size in pixels; false without the font.
    bool layout(const std::string& text, const TextStyle& style, Layout& out);

    /// Fonts read so far (one per file).
    size_t openFonts() const { return fonts_.size(); }

    /// Code points of UTF-8 text; a broken sequence reads as U+FFFD.
    static std::u32string decodeUtf8(const std::string& text);

private:
    struct Face;
    struct Metrics {
        float scale = 1;
        int ascent = 0, descent = 0, lineSkip = 0;
        float boldExtra = 0;
    };
    Face* face(const std::string& path);
    Metrics metrics(const Face& f, const TextStyle& style) const;
    float textWidth(const Face& f, const Metrics& m, const std::u32string& s) const;

    std::map<std::string, std::unique_ptr<Face>> fonts_;
    std::set<std::string> reported_;
};

}  // namespace eng
