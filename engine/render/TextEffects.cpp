#include "render/TextEffects.h"

#include <algorithm>
#include <cmath>

namespace eng {

int TextEffects::padding() const {
    if (!any()) return 0;
    const float r = std::max(0.0f, outline);
    return int(std::ceil(r + std::max(std::fabs(shadow.x), std::fabs(shadow.y)))) + 1;
}

namespace {

// Coverage of the glyphs grown by a disc of radius r, with a one-pixel soft edge.
std::vector<float> dilate(const std::vector<float>& a, int w, int h, float r) {
    if (r <= 0) return a;
    const int k = int(std::ceil(r));
    struct Tap { int dx, dy; float weight; };
    std::vector<Tap> taps;
    for (int dy = -k; dy <= k; ++dy)
        for (int dx = -k; dx <= k; ++dx) {
            const float weight = std::clamp(r + 0.5f - std::sqrt(float(dx * dx + dy * dy)), 0.0f, 1.0f);
            if (weight > 0) taps.push_back({dx, dy, weight});
        }
    // Heaviest taps first: inside a glyph the first tap already gives full coverage.
    std::stable_sort(taps.begin(), taps.end(), [](const Tap& x, const Tap& y) { return x.weight > y.weight; });
    // Where no glyph lies within k pixels the result is 0 without looking: most of a label's
    // box is the space between and around its letters. near[y][x]: any coverage in the
    // (2k+1)-square around, from a row pass and a column pass.
    std::vector<uint8_t> rowNear(a.size(), 0), nearby(a.size(), 0);
    for (int y = 0; y < h; ++y) {
        int last = -1 - k;  // last x with coverage
        for (int x = 0; x < w + k; ++x) {
            if (x < w && a[size_t(y) * w + x] > 0) last = x;
            if (x - k >= 0 && x - k < w && x - last <= 2 * k) rowNear[size_t(y) * w + x - k] = 1;
        }
    }
    for (int x = 0; x < w; ++x) {
        int last = -1 - k;
        for (int y = 0; y < h + k; ++y) {
            if (y < h && rowNear[size_t(y) * w + x]) last = y;
            if (y - k >= 0 && y - k < h && y - last <= 2 * k) nearby[size_t(y - k) * w + x] = 1;
        }
    }
    std::vector<float> out(a.size(), 0.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!nearby[size_t(y) * w + x]) continue;
            float best = 0;
            for (const Tap& t : taps) {
                if (t.weight <= best) break;  // the taps left cannot do better
                const int sx = x + t.dx, sy = y + t.dy;
                if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
                best = std::max(best, a[size_t(sy) * w + sx] * t.weight);
                if (best >= 1.0f) break;
            }
            out[size_t(y) * w + x] = best;
        }
    return out;
}

}  // namespace

void applyTextEffects(Image& text, const TextEffects& fx) {
    if (!fx.any() || !text.valid()) return;
    const int pad = fx.padding();
    const int w = text.width + 2 * pad, h = text.height + 2 * pad;

    std::vector<float> glyphs(size_t(w) * h, 0.0f);
    for (int y = 0; y < text.height; ++y)
        for (int x = 0; x < text.width; ++x)
            glyphs[size_t(y + pad) * w + x + pad] = text.rgba[(size_t(y) * text.width + x) * 4 + 3] / 255.0f;
    const std::vector<float> rim = dilate(glyphs, w, h, fx.outline);
    const int sx = int(std::lround(fx.shadow.x)), sy = int(std::lround(fx.shadow.y));

    Image out;
    out.width = w;
    out.height = h;
    out.rgba.assign(size_t(w) * h * 4, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * w + x;
            const int px = x - sx, py = y - sy;
            const bool shadowed = (sx != 0 || sy != 0) && px >= 0 && py >= 0 && px < w && py < h &&
                                  rim[size_t(py) * w + px] > 0 && fx.shadowColor.a > 0;
            // Most of a label's box is clear: nothing of the three lies there.
            if (!shadowed && rim[i] <= 0 && glyphs[i] <= 0) continue;
            // Back to front, in straight alpha: shadow, rim, glyphs.
            float r = 0, g = 0, b = 0, a = 0;
            auto over = [&](float cr, float cg, float cb, float ca) {
                const float na = ca + a * (1 - ca);
                if (na <= 0) return;
                r = (cr * ca + r * a * (1 - ca)) / na;
                g = (cg * ca + g * a * (1 - ca)) / na;
                b = (cb * ca + b * a * (1 - ca)) / na;
                a = na;
            };
            if (shadowed) {
                const float c = rim[size_t(py) * w + px] * (fx.shadowColor.a / 255.0f);
                if (c > 0) over(fx.shadowColor.r, fx.shadowColor.g, fx.shadowColor.b, c);
            }
            if (fx.outline > 0 && rim[i] > 0)
                over(fx.outlineColor.r, fx.outlineColor.g, fx.outlineColor.b, rim[i] * (fx.outlineColor.a / 255.0f));
            if (glyphs[i] > 0) over(255, 255, 255, glyphs[i]);
            uint8_t* p = &out.rgba[i * 4];
            p[0] = uint8_t(std::lround(std::clamp(r, 0.0f, 255.0f)));
            p[1] = uint8_t(std::lround(std::clamp(g, 0.0f, 255.0f)));
            p[2] = uint8_t(std::lround(std::clamp(b, 0.0f, 255.0f)));
            p[3] = uint8_t(std::lround(std::clamp(a * 255.0f, 0.0f, 255.0f)));
        }
    text = std::move(out);
}

}  // namespace eng
