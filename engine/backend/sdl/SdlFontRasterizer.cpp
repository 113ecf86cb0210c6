/*
 * Turns styled text into pixel sizes and RGBA images with SDL_ttf. Measuring and rendering both
 * start from the same layout pass, which splits the text into lines; rendering then copies each
 * line's coverage into one block. Fonts are looked up by file, rounded pixel size and weight, and
 * opened on first use from file bytes held in memory. Those bytes have to outlive the fonts, and
 * the fonts have to be closed before SDL_ttf is shut down.
 */
#include "SdlFontRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "base/Log.h"

namespace eng {

namespace {

// Sizes that round alike share one cached font: 12.5 and 13 both give 13, and 0.3 is raised to 1.
int pixelSize(float size) { return std::max(1, int(std::lround(size))); }

// A failed measurement counts as width 0, so such text passes as fitting and is not wrapped.
int textWidth(TTF_Font* f, const std::string& s) {
    if (s.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Length in bytes of the UTF-8 sequence that starts with byte c (1 for stray bytes).
size_t utf8Length(unsigned char c) {
    // Tested from the highest lead byte down, since 0xF0 would also pass the lower limits; 0xE2
    // gives 3.
    if (c >= 0xF0) return 4;
    if (c >= 0xE0) return 3;
    if (c >= 0xC0) return 2;
    return 1;
}

// Greedy: as many code points as fit, at least one so a narrow width still makes progress.
void breakWord(TTF_Font* f, const std::string& word, int maxW, std::vector<SdlFontRasterizer::Line>& lines,
               std::string& rest) {
    std::string cur;
    size_t i = 0;
    while (i < word.size()) {
        // A sequence cut short by the end of the word is taken as the bytes that remain.
        size_t n = std::min(utf8Length(static_cast<unsigned char>(word[i])), word.size() - i);
        std::string next = cur + word.substr(i, n);
        if (!cur.empty() && textWidth(f, next) > maxW) {
            lines.push_back({cur, textWidth(f, cur)});
            cur = word.substr(i, n);
        } else {
            cur = std::move(next);
        }
        i += n;
    }
    // The last piece is not added to lines, so the words that follow can still join it. With
    // glyphs 30 wide and maxW 100, seven letters give two lines of three and a rest of one.
    rest = cur;
}

}  // namespace

SdlFontRasterizer::SdlFontRasterizer() {
    ready_ = TTF_Init() == 0;  // counted: each rasterizer holds one reference
    if (!ready_) ENG_LOG("SDL_ttf could not start: %s", TTF_GetError());
}

// Fonts close while SDL_ttf is still running and files_ still holds their bytes. Null entries are
// files that failed to open.
SdlFontRasterizer::~SdlFontRasterizer() {
    for (auto& [key, f] : fonts_)
        if (f) TTF_CloseFont(f);
    fonts_.clear();
    if (ready_) TTF_Quit();
}

TTF_Font* SdlFontRasterizer::font(const TextStyle& style) {
    if (!ready_ || style.fontPath.empty()) return nullptr;
    Key key{style.fontPath, pixelSize(style.size), style.bold};
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    // Opened from memory: from a file, FreeType seeks and reads it for every glyph it loads,
    // which was a third of a frame that lays out a few new texts.
    TTF_Font* f = nullptr;
    // The 1 makes SDL_ttf free the stream along with the font; the bytes stay owned by files_.
    if (const std::vector<uint8_t>* bytes = fontBytes(style.fontPath))
        f = TTF_OpenFontRW(SDL_RWFromConstMem(bytes->data(), int(bytes->size())), 1, std::get<1>(key));
    else
        SDL_SetError("cannot read the file");
    if (!f) {
        // Logged once per path, even when several sizes of it fail.
        if (reported_.insert(style.fontPath).second)
            ENG_LOG("cannot open font '%s': %s", style.fontPath.c_str(), TTF_GetError());
    } else if (style.bold) {
        // The style is set on the font object itself, which is why bold is part of the key.
        TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    }
    fonts_[key] = f;  // a failed file is remembered too, so it is not retried every frame
    return f;
}

const std::vector<uint8_t>* SdlFontRasterizer::fontBytes(const std::string& path) {
    auto it = files_.find(path);
    if (it == files_.end()) {
        std::vector<uint8_t> bytes;
        if (std::ifstream in{path, std::ios::binary})
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (bytes.size() > size_t(INT32_MAX)) bytes.clear();  // no font is; SDL counts in int
        // An empty entry marks an unreadable file, so it is not read again. Map nodes stay put, so
        // pointers handed out survive later insertions.
        it = files_.emplace(path, std::move(bytes)).first;
    }
    return it->second.empty() ? nullptr : &it->second;
}

bool SdlFontRasterizer::layout(const std::string& text, const TextStyle& style, Layout& out) {
    TTF_Font* f = font(style);
    if (!f) return false;
    out = Layout{};
    // Rounded down to whole pixels; 0 means no wrapping, which a maxWidth below 1 also gives.
    const int maxW = style.maxWidth > 0 ? int(std::floor(style.maxWidth)) : 0;
    size_t start = 0;
    // Runs at least once, so empty text yields one empty line and "a\n" yields two lines.
    while (true) {
        size_t end = text.find('\n', start);
        std::string para = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!para.empty() && para.back() == '\r') para.pop_back();
        if (maxW <= 0 || textWidth(f, para) <= maxW) {
            out.lines.push_back({para, textWidth(f, para)});
        } else {
            // Word wrap: blanks separate words; a word wider than the line is broken by characters.
            std::string cur;
            size_t p = 0;
            bool first = true;
            // Reaching p == size gives an empty last word after a trailing blank, which keeps that
            // blank if it fits.
            while (p <= para.size()) {
                size_t q = para.find(' ', p);
                if (q == std::string::npos) q = para.size();
                std::string word = para.substr(p, q - p);
                // Testing first rather than an empty cur preserves a leading blank: " a" starts
                // with an empty word.
                std::string candidate = first ? word : cur + " " + word;
                if (first || textWidth(f, candidate) <= maxW) {
                    cur = std::move(candidate);
                } else {
                    // The blank at the break is dropped, belonging to neither line.
                    out.lines.push_back({cur, textWidth(f, cur)});
                    cur = word;
                }
                first = false;
                // The word is passed as a copy because cur also receives the remainder.
                if (textWidth(f, cur) > maxW) breakWord(f, std::string(cur), maxW, out.lines, cur);
                p = q + 1;
            }
            out.lines.push_back({cur, textWidth(f, cur)});
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    out.lineSkip = std::max(TTF_FontLineSkip(f), 1);
    for (const Line& l : out.lines) out.width = std::max(out.width, l.width);
    // The last line counts its full height, not the skip: three lines with skip 20 and height 18
    // make 58.
    out.height = int(out.lines.size() - 1) * out.lineSkip + TTF_FontHeight(f);
    return true;
}

bool SdlFontRasterizer::measure(const std::string& text, const TextStyle& style, Size& out) {
    Layout l;
    if (!layout(text, style, l)) return false;
    out = {float(l.width), float(l.height)};
    return true;
}

bool SdlFontRasterizer::render(const std::string& text, const TextStyle& style, Image& out) {
    Layout l;
    // Text without any width, such as empty text, fails here with out untouched, although
    // measure() still reports its height.
    if (!layout(text, style, l) || l.width <= 0 || l.height <= 0) return false;
    TTF_Font* f = font(style);
    out.width = l.width;
    out.height = l.height;
    // White everywhere, coverage in alpha: filtering at the glyph edges never pulls in black.
    out.rgba.assign(size_t(l.width) * l.height * 4, 255);
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 0;
    int y = 0;
    for (const Line& line : l.lines) {
        if (!line.text.empty()) {
            SDL_Surface* s = TTF_RenderUTF8_Blended(f, line.text.c_str(), SDL_Color{255, 255, 255, 255});
            if (!s) {
                ENG_LOG("cannot render text line '%s': %s", line.text.c_str(), TTF_GetError());
            } else {
                // SDL_ttf draws blended text as ARGB already; a copy only for another format.
                SDL_Surface* argb = s;
                if (s->format->format != SDL_PIXELFORMAT_ARGB8888) {
                    argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
                    SDL_FreeSurface(s);
                }
                if (argb) {
                    int x = 0;
                    // The block is as wide as its widest line, so x is not negative: a 60 pixel
                    // line in a block of 100 starts at 20 centred, 40 at the right.
                    if (style.align == TextAlign::Center) x = (l.width - line.width) / 2;
                    else if (style.align == TextAlign::Right) x = l.width - line.width;
                    SDL_LockSurface(argb);
                    // Surfaces may be larger than the measured block, so both loops stop at its
                    // edges.
                    for (int sy = 0; sy < argb->h && y + sy < l.height; ++sy) {
                        const uint32_t* row = reinterpret_cast<const uint32_t*>(
                            static_cast<const uint8_t*>(argb->pixels) + size_t(sy) * argb->pitch);
                        for (int sx = 0; sx < argb->w && x + sx < l.width; ++sx) {
                            if (x + sx < 0) continue;
                            uint8_t a = uint8_t(row[sx] >> 24);
                            uint8_t& dst = out.rgba[(size_t(y + sy) * l.width + size_t(x + sx)) * 4 + 3];
                            // Neighbouring lines can overlap when a surface is taller than the
                            // skip; the maximum keeps strokes already drawn there.
                            dst = std::max(dst, a);
                        }
                    }
                    SDL_UnlockSurface(argb);
                    SDL_FreeSurface(argb);
                }
            }
        }
        // Empty and failed lines advance too, keeping later lines where layout() placed them.
        y += l.lineSkip;
    }
    return true;
}

// Draws the text once and discards the surface, leaving its glyphs in the font's cache. This helps
// a later render() only if its style resolves to the same cached font.
void SdlFontRasterizer::loadGlyphs(const std::string& text, const TextStyle& style) {
    TTF_Font* f = font(style);
    if (!f || text.empty()) return;
    (void)textWidth(f, text);
    if (SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255})) SDL_FreeSurface(s);
}

}  // namespace eng
