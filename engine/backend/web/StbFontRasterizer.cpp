/*
 * Lays out and rasterises UTF-8 text with stb_truetype. Both measure() and render() go through
 * layout(), which decodes the text, splits it into lines and wraps them, so a measured size
 * matches the image rendered later. Faces are loaded by face() on first use and cached by path,
 * failures included. Line widths come from textWidth(), and render() moves its pen by the same
 * steps; a change to spacing has to be made in both.
 */
#include "StbFontRasterizer.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "base/Log.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace eng {

// The font info keeps pointers into the bytes, so they must neither change nor move while the face
// is in use. Each face is held by pointer in the cache, which keeps its address fixed.
struct StbFontRasterizer::Face {
    std::string bytes;  // stb_truetype reads the file in place
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
};

namespace {

// A font file is at most a few megabytes; one far larger is not a font.
constexpr size_t kMaxFontBytes = 64u << 20;

// Whole pixel sizes only, at least 1: 21.5 becomes 22 and 0.3 becomes 1.
float pixelSize(float size) { return std::max(1.0f, std::round(size)); }

}  // namespace

// Defined here because the face type is complete only in this file, and destroying the cached
// pointers needs the complete type.
StbFontRasterizer::StbFontRasterizer() = default;
StbFontRasterizer::~StbFontRasterizer() = default;

std::u32string StbFontRasterizer::decodeUtf8(const std::string& text) {
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits tell how many bytes follow; -1 marks a byte that cannot start
        // a character. E2 82 AC has two more: 0x2, then 0x82, then 0x20AC.
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        // A sequence cut off by the end of the text fails here, before any byte past the end is
        // read.
        bool ok = extra >= 0 && i + size_t(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            unsigned char n = static_cast<unsigned char>(text[i + size_t(k)]);
            if ((n & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (n & 0x3F);
        }
        if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(U'\uFFFD');
            ++i;  // resynchronise on the next byte
            continue;
        }
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

// Returns a pointer the cache owns, or null for an empty path or an unusable file.
StbFontRasterizer::Face* StbFontRasterizer::face(const std::string& path) {
    if (path.empty()) return nullptr;
    auto it = fonts_.find(path);
    if (it != fonts_.end()) return it->second.get();
    auto f = std::make_unique<Face>();
    std::ifstream in(path, std::ios::binary);
    bool ok = bool(in);
    if (ok) {
        f->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        ok = !in.bad() && !f->bytes.empty() && f->bytes.size() < kMaxFontBytes;
    }
    const auto* data = reinterpret_cast<const unsigned char*>(f->bytes.data());
    // The order of the tests matters: stb_truetype gets to see the data only after the read has
    // succeeded and is not empty.
    ok = ok && stbtt_GetFontOffsetForIndex(data, 0) >= 0 &&
         stbtt_InitFont(&f->info, data, stbtt_GetFontOffsetForIndex(data, 0)) != 0;
    if (!ok) {
        if (reported_.insert(path).second) ENG_WARN("cannot open font '%s'", path.c_str());
        fonts_[path] = nullptr;  // remembered, so a broken file is not read again every frame
        return nullptr;
    }
    stbtt_GetFontVMetrics(&f->info, &f->ascent, &f->descent, &f->lineGap);
    // Taken before the move, which leaves f empty.
    Face* raw = f.get();
    fonts_[path] = std::move(f);
    return raw;
}

StbFontRasterizer::Metrics StbFontRasterizer::metrics(const Face& f, const TextStyle& style) const {
    Metrics m;
    float px = pixelSize(style.size);
    m.scale = stbtt_ScaleForMappingEmToPixels(&f.info, px);
    // Both round away from the baseline; descent is negative, so floor makes it deeper. At scale
    // 22/2048, an ascent of 1900 and a descent of -500 give 21 and -6.
    m.ascent = int(std::ceil(float(f.ascent) * m.scale));
    m.descent = int(std::floor(float(f.descent) * m.scale));
    m.lineSkip = std::max(1, int(std::ceil(float(f.ascent - f.descent + f.lineGap) * m.scale)));
    // About as much thicker as a synthesised bold face is.
    m.boldExtra = style.bold ? std::max(1.0f, std::round(px / 24.0f)) : 0.0f;
    return m;
}

float StbFontRasterizer::textWidth(const Face& f, const Metrics& m, const std::u32string& s) const {
    float w = 0;
    int prev = 0;
    for (char32_t cp : s) {
        int g = stbtt_FindGlyphIndex(&f.info, int(cp));
        // Glyph 0 is the font's "missing" glyph, so no kerning is applied at the start of a line
        // or after an unknown character.
        if (prev) w += float(stbtt_GetGlyphKernAdvance(&f.info, prev, g)) * m.scale;
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&f.info, g, &advance, &bearing);
        w += float(advance) * m.scale + m.boldExtra;
        prev = g;
    }
    return w;
}

bool StbFontRasterizer::layout(const std::string& utf8, const TextStyle& style, Layout& out) {
    Face* f = face(style.fontPath);
    if (!f) return false;
    const Metrics m = metrics(*f, style);
    auto width = [&](const std::u32string& s) { return s.empty() ? 0 : int(std::ceil(textWidth(*f, m, s))); };
    out = Layout{};
    const std::u32string text = decodeUtf8(utf8);
    const int maxW = style.maxWidth > 0 ? int(std::floor(style.maxWidth)) : 0;
    size_t start = 0;
    // One pass per paragraph. Empty ones still add a line, so "a\n" gives two lines and empty text
    // gives one; the height below can therefore count on at least one line.
    while (true) {
        size_t end = text.find(U'\n', start);
        std::u32string para = text.substr(start, end == std::u32string::npos ? std::u32string::npos : end - start);
        if (!para.empty() && para.back() == U'\r') para.pop_back();
        if (maxW <= 0 || width(para) <= maxW) {
            out.lines.push_back({para, width(para)});
        } else {
            // Word wrap: blanks separate words; a word wider than the line breaks by characters.
            std::u32string cur;
            size_t p = 0;
            bool first = true;
            while (p <= para.size()) {
                size_t q = para.find(U' ', p);
                if (q == std::u32string::npos) q = para.size();
                std::u32string word = para.substr(p, q - p);
                // The flag, not an empty line, marks the first word, so leading blanks are kept:
                // the empty word before a blank counts as a word.
                std::u32string candidate = first ? word : cur + U" " + word;
                // At 10 pixels a character and a limit of 50, "aa bb cc" keeps "aa bb" (50), then
                // starts a new line with "cc" because the whole would take 80.
                if (first || width(candidate) <= maxW) {
                    cur = std::move(candidate);
                } else {
                    out.lines.push_back({cur, width(cur)});
                    cur = word;
                }
                first = false;
                if (width(cur) > maxW) {
                    // Greedy: as many characters as fit, at least one so a narrow width still progresses.
                    std::u32string piece;
                    for (char32_t c : cur) {
                        std::u32string next = piece + c;
                        if (!piece.empty() && width(next) > maxW) {
                            out.lines.push_back({piece, width(piece)});
                            piece = std::u32string(1, c);
                        } else {
                            piece = std::move(next);
                        }
                    }
                    // The last piece stays open, so the next word can still join it on the same
                    // line.
                    cur = piece;
                }
                p = q + 1;
            }
            out.lines.push_back({cur, width(cur)});
        }
        if (end == std::u32string::npos) break;
        start = end + 1;
    }
    out.lineSkip = m.lineSkip;
    out.ascent = m.ascent;
    for (const Line& l : out.lines) out.width = std::max(out.width, l.width);
    // The last line adds only its own ascent and descent, not a full skip. Three lines with skip
    // 26, ascent 21 and descent -6 make 2 * 26 + 27 = 79.
    out.height = int(out.lines.size() - 1) * out.lineSkip + (m.ascent - m.descent);
    return true;
}

bool StbFontRasterizer::measure(const std::string& text, const TextStyle& style, Size& out) {
    Layout l;
    if (!layout(text, style, l)) return false;
    out = {float(l.width), float(l.height)};
    return true;
}

// Unlike measure(), this fails when the text has no width, since there is no image to make.
bool StbFontRasterizer::render(const std::string& text, const TextStyle& style, Image& out) {
    Layout l;
    if (!layout(text, style, l) || l.width <= 0 || l.height <= 0) return false;
    // Needs no null check: layout() has just succeeded with this path, so the face is in the
    // cache.
    Face* f = face(style.fontPath);
    const Metrics m = metrics(*f, style);
    out.width = l.width;
    out.height = l.height;
    // White everywhere, coverage in alpha: filtering at the glyph edges never pulls in black.
    out.rgba.assign(size_t(l.width) * size_t(l.height) * 4, 255);
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 0;
    const int thicken = int(m.boldExtra);
    std::vector<unsigned char> glyph;
    int top = 0;
    for (const Line& line : l.lines) {
        float pen = 0;
        if (style.align == TextAlign::Center) pen = float((l.width - line.width) / 2);
        else if (style.align == TextAlign::Right) pen = float(l.width - line.width);
        const int baseline = top + m.ascent;
        int prev = 0;
        for (char32_t cp : line.text) {
            int g = stbtt_FindGlyphIndex(&f->info, int(cp));
            if (prev) pen += float(stbtt_GetGlyphKernAdvance(&f->info, prev, g)) * m.scale;
            int advance = 0, bearing = 0;
            stbtt_GetGlyphHMetrics(&f->info, g, &advance, &bearing);
            // The pen is split into a whole pixel and a fraction: 12.3 places the bitmap from
            // pixel 12 and rasterises the glyph shifted by 0.3, which keeps the spacing even.
            const float whole = std::floor(pen);
            const float shift = pen - whole;
            int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            stbtt_GetGlyphBitmapBoxSubpixel(&f->info, g, m.scale, m.scale, shift, 0, &x0, &y0, &x1, &y1);
            const int gw = x1 - x0, gh = y1 - y0;
            // Blanks have no bitmap but still advance the pen below.
            if (gw > 0 && gh > 0) {
                glyph.assign(size_t(gw) * size_t(gh), 0);
                stbtt_MakeGlyphBitmapSubpixel(&f->info, glyph.data(), gw, gh, gw, m.scale, m.scale, shift, 0, g);
                for (int gy = 0; gy < gh; ++gy) {
                    // y0 is measured from the baseline and is negative above it. Rows and columns
                    // that overhang the image are skipped.
                    const int y = baseline + y0 + gy;
                    if (y < 0 || y >= l.height) continue;
                    for (int gx = 0; gx < gw; ++gx) {
                        const unsigned char a = glyph[size_t(gy) * size_t(gw) + size_t(gx)];
                        if (!a) continue;
                        // Bold is made by repeating each pixel up to that many places to the
                        // right.
                        for (int k = 0; k <= thicken; ++k) {
                            const int x = int(whole) + x0 + gx + k;
                            if (x < 0 || x >= l.width) continue;
                            uint8_t& dst = out.rgba[(size_t(y) * size_t(l.width) + size_t(x)) * 4 + 3];
                            // Taking the larger coverage lets overlapping glyphs and bold copies
                            // merge without overflowing or erasing each other.
                            dst = std::max(dst, a);
                        }
                    }
                }
            }
            pen += float(advance) * m.scale + m.boldExtra;
            prev = g;
        }
        top += l.lineSkip;
    }
    return true;
}

}  // namespace eng
