// Text rims: the engine's rim, made quick by skipping pixels no glyph is near and clear pixels,
// gives exactly the pixels of the plain form that looks at every tap for every pixel (kept here
// as the reference).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "render/TextEffects.h"

using namespace eng;

namespace {

// Coverage of the glyphs grown by a disc of radius r, with a one-pixel soft edge.
std::vector<float> dilate(const std::vector<float>& a, int w, int h, float r) {
    // With no radius the coverage comes back unchanged, so a shadow without an outline takes the
    // shape of the bare glyphs.
    if (r <= 0) return a;
    const int k = int(std::ceil(r));
    struct Tap { int dx, dy; float weight; };
    std::vector<Tap> taps;
    for (int dy = -k; dy <= k; ++dy)
        for (int dx = -k; dx <= k; ++dx) {
            // For r = 1.5 the offset (1, 0) weighs 1, (1, 1) weighs 2 - 1.41 = 0.59, and (2, 0)
            // weighs 0 and is dropped.
            const float weight = std::clamp(r + 0.5f - std::sqrt(float(dx * dx + dy * dy)), 0.0f, 1.0f);
            if (weight > 0) taps.push_back({dx, dy, weight});
        }
    std::vector<float> out(a.size(), 0.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float best = 0;
            for (const Tap& t : taps) {
                const int sx = x + t.dx, sy = y + t.dy;
                if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
                // The strongest tap wins rather than the sum, so neighbouring glyph pixels do not
                // add up to a harder edge.
                best = std::max(best, a[size_t(sy) * w + sx] * t.weight);
                // Coverage and weight are both at most 1, so no later tap could raise the result.
                if (best >= 1.0f) break;
            }
            out[size_t(y) * w + x] = best;
        }
    return out;
}

}  // namespace

// Replaces text with the enlarged picture. With no effect set, or an invalid image, it is left
// untouched.
void referenceTextEffects(Image& text, const TextEffects& fx) {
    if (!fx.any() || !text.valid()) return;
    const int pad = fx.padding();  // the same box as the engine's
    const int w = text.width + 2 * pad, h = text.height + 2 * pad;

    std::vector<float> glyphs(size_t(w) * h, 0.0f);
    // Only the alpha of the source is read; the glyphs are painted white further down whatever
    // colour they had.
    for (int y = 0; y < text.height; ++y)
        for (int x = 0; x < text.width; ++x)
            glyphs[size_t(y + pad) * w + x + pad] = text.rgba[(size_t(y) * text.width + x) * 4 + 3] / 255.0f;
    const std::vector<float> rim = dilate(glyphs, w, h, fx.outline);
    // The shadow moves by whole pixels and is read from the same grown coverage as the rim, so it
    // includes the rim's width.
    const int sx = int(std::lround(fx.shadow.x)), sy = int(std::lround(fx.shadow.y));

    Image out;
    out.width = w;
    out.height = h;
    out.rgba.assign(size_t(w) * h * 4, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Back to front, in straight alpha: shadow, rim, glyphs.
            float r = 0, g = 0, b = 0, a = 0;
            auto over = [&](float cr, float cg, float cb, float ca) {
                // Coverage stacks up: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75. Dividing by na
                // keeps the colours independent of alpha, and the return below avoids dividing by
                // zero.
                const float na = ca + a * (1 - ca);
                if (na <= 0) return;
                r = (cr * ca + r * a * (1 - ca)) / na;
                g = (cg * ca + g * a * (1 - ca)) / na;
                b = (cb * ca + b * a * (1 - ca)) / na;
                a = na;
            };
            if (sx != 0 || sy != 0) {
                // Looks back by the offset: with a shadow of (1, -2), pixel (5, 5) takes its
                // coverage from (4, 7).
                const int px = x - sx, py = y - sy;
                if (px >= 0 && py >= 0 && px < w && py < h) {
                    const float c = rim[size_t(py) * w + px] * (fx.shadowColor.a / 255.0f);
                    if (c > 0) over(fx.shadowColor.r, fx.shadowColor.g, fx.shadowColor.b, c);
                }
            }
            const size_t i = size_t(y) * w + x;
            if (fx.outline > 0 && rim[i] > 0)
                over(fx.outlineColor.r, fx.outlineColor.g, fx.outlineColor.b, rim[i] * (fx.outlineColor.a / 255.0f));
            if (glyphs[i] > 0) over(255, 255, 255, glyphs[i]);
            uint8_t* p = &out.rgba[i * 4];
            p[0] = uint8_t(std::lround(std::clamp(r, 0.0f, 255.0f)));
            p[1] = uint8_t(std::lround(std::clamp(g, 0.0f, 255.0f)));
            p[2] = uint8_t(std::lround(std::clamp(b, 0.0f, 255.0f)));
            // Colours are already held as 0 to 255, whereas alpha is held as 0 to 1 and has to be
            // scaled.
            p[3] = uint8_t(std::lround(std::clamp(a * 255.0f, 0.0f, 255.0f)));
        }
    text = std::move(out);
}


TEST(TextRim, TheQuickRimIsThePlainRimPixelForPixel) {
    // A fixed seed gives the same speckles on every run, so a failure can be repeated.
    std::mt19937 rnd(5);
    struct Case { float outline; Vec2 shadow; };
    // The cases include fractional radii and a negative shadow offset. At 0.4 just the centre tap
    // is left, with weight 0.9, so the rim is no wider than the glyphs; at 0 the shadow stands
    // alone.
    const Case cases[] = {{3, {0, 3}}, {1.5f, {2, 2}}, {0.4f, {0, 0}}, {2, {0, 0}}, {0, {1, -2}}};
    for (const Case& c : cases) {
        // Glyph-like coverage: solid blobs with soft edges and stray speckles.
        Image img;
        img.width = 37;
        img.height = 23;
        img.rgba.assign(size_t(img.width) * img.height * 4, 255);
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                // Discs of radius 5 repeat every 12 columns around row 11, with d negative inside.
                // Coverage climbs over two pixels: d = -1 gives 128, and d = -2 is clamped to 255.
                const float d = std::hypot(float(x % 12) - 6, float(y) - 11) - 5;
                uint8_t cover = uint8_t(std::clamp(-d * 128.0f, 0.0f, 255.0f));
                if (rnd() % 29 == 0) cover = uint8_t(rnd() % 256);
                img.rgba[(size_t(y) * img.width + x) * 4 + 3] = cover;
            }
        TextEffects fx;
        fx.outline = c.outline;
        fx.shadow = c.shadow;
        // Both functions change their image in place, so each gets its own copy.
        Image quick = img, plain = img;
        applyTextEffects(quick, fx);
        referenceTextEffects(plain, fx);
        ASSERT_EQ(quick.width, plain.width);
        ASSERT_EQ(quick.height, plain.height);
        // The bytes must be equal with no tolerance, so a shortcut that shifts even one rounding
        // fails here.
        EXPECT_EQ(quick.rgba, plain.rgba) << "outline " << c.outline;
    }
}
