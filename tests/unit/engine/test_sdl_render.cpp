// The SDL render device, offscreen: what a scene looks like in pixels, and what it costs.
#include <SDL.h>

#include <cmath>
#include <functional>
#include <vector>

#include "scene/Label.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "test_sdl_support.h"

using sdltest::near;
using sdltest::pixel;

namespace {

eng::Image solid(int w, int h, eng::Color4B c = {255, 255, 255, 255}) {
    return sdltest::makeImage(w, h, [c](int, int) { return c; });
}

// Colours and alpha that vary with every texel, so a texel off or a blend wrong shows.
eng::Image varyingArt() {
    return sdltest::makeImage(13, 9, [](int x, int y) {
        return eng::Color4B{uint8_t(40 + x * 16), uint8_t(250 - y * 25), uint8_t((x * y * 37) % 256),
                            uint8_t(x == 0 ? 0 : 90 + (x + y) * 10)};
    });
}

// An SDL texture set to draw with a copy's tint, fade and blend.
void setCopyState(SDL_Texture* source, eng::Color4B tint, bool additive) {
    SDL_SetTextureBlendMode(source, additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(source, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(source, tint.a);
}

// The picture SDL's own software renderer makes of `art` (in the frame's ARGB, as the device
// keeps its textures, sampled nearest) drawn by `draw` on a w x h frame cleared to a blue grey.
eng::Image sdlsOwnPicture(const eng::Image& art, int w, int h,
                          const std::function<void(SDL_Renderer*, SDL_Texture*)>& draw) {
    eng::Image img;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    SDL_Texture* target = sdl ? SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h) : nullptr;
    SDL_Texture* source =
        sdl ? SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, art.width, art.height) : nullptr;
    std::vector<uint8_t> argb(art.rgba.size());
    if (target && source &&
        SDL_ConvertPixels(art.width, art.height, SDL_PIXELFORMAT_RGBA32, art.rgba.data(), art.width * 4,
                          SDL_PIXELFORMAT_ARGB8888, argb.data(), art.width * 4) == 0) {
        SDL_UpdateTexture(source, nullptr, argb.data(), art.width * 4);
        SDL_SetTextureScaleMode(source, SDL_ScaleModeNearest);
        SDL_SetRenderTarget(sdl, target);
        SDL_SetRenderDrawColor(sdl, 30, 60, 90, 255);
        SDL_RenderClear(sdl);
        draw(sdl, source);
        img.width = w;
        img.height = h;
        img.rgba.resize(size_t(w) * h * 4);
        if (SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), w * 4) != 0) img = eng::Image{};
        for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
        SDL_SetRenderTarget(sdl, nullptr);  // SDL leaks a software renderer destroyed drawing into a texture
    }
    if (sdl) SDL_DestroyRenderer(sdl);
    if (surface) SDL_FreeSurface(surface);
    return img;
}

class SdlRender : public sdltest::SdlSceneTest {};

TEST_F(SdlRender, SceneDrawsLayersTintRotationBlendingAndClips) {
    writePng("white8.png", solid(8, 8));
    writePng("bar.png", solid(20, 4));
    scene->addChild(eng::ColorLayer::create({200, 30, 30, 255}));

    auto* tinted = eng::Sprite::create("white8.png");
    tinted->setPosition({16, 48});
    tinted->setColor({0, 255, 0});
    scene->addChild(tinted);

    auto* rotated = eng::Sprite::create("bar.png");
    rotated->setPosition({44, 20});
    rotated->setRotation(45);
    rotated->setColor({0, 0, 255});
    scene->addChild(rotated);

    auto* additive = eng::Sprite::create("white8.png");
    additive->setPosition({48, 48});
    additive->setColor({0, 0, 100});
    additive->setBlendAdditive(true);
    scene->addChild(additive);

    auto* faded = eng::Sprite::create("white8.png");
    faded->setPosition({32, 32});
    faded->setColor({0, 0, 0});
    faded->setOpacity(128);
    scene->addChild(faded);

    auto* clip = eng::Node::create();
    clip->setContentSize({16, 16});
    clip->setClipping(true);
    clip->addChild(eng::ColorLayer::create({255, 255, 255, 255}));
    scene->addChild(clip);
    frames(1);

    eng::Image img = frame();
    ASSERT_EQ(img.width, 64);
    ASSERT_EQ(img.height, 64);
    const eng::Color4B bg{200, 30, 30, 255};
    EXPECT_TRUE(near(pixel(img, 60, 30), bg));
    // World y is up, pixels run down: world (16, 48) is pixel (16, 16).
    EXPECT_TRUE(near(pixel(img, 16, 16), {0, 255, 0, 255}));
    EXPECT_TRUE(near(pixel(img, 16, 24), bg));
    // Clockwise on screen: the bar's right end dips toward the bottom right.
    EXPECT_TRUE(near(pixel(img, 49, 49), {0, 0, 255, 255}));
    EXPECT_TRUE(near(pixel(img, 39, 39), {0, 0, 255, 255}));
    EXPECT_TRUE(near(pixel(img, 49, 39), bg));
    EXPECT_TRUE(near(pixel(img, 39, 49), bg));
    EXPECT_TRUE(near(pixel(img, 48, 16), {200, 30, 130, 255}));
    EXPECT_TRUE(near(pixel(img, 32, 32), {100, 15, 15, 255}));
    // The clip keeps the full-screen white layer to the bottom-left 16 x 16.
    EXPECT_TRUE(near(pixel(img, 8, 56), {255, 255, 255, 255}));
    EXPECT_TRUE(near(pixel(img, 24, 56), bg));
    EXPECT_TRUE(near(pixel(img, 8, 40), bg));
}

TEST_F(SdlRender, ScreenshotsGoThroughTheOffscreenFactoryToPng) {
    writePng("white8.png", solid(8, 8));
    scene->addChild(eng::ColorLayer::create({10, 20, 200, 255}));
    auto* s = eng::Sprite::create("white8.png");
    s->setPosition({4, 60});
    scene->addChild(s);
    frames(1);
    eng::installOffscreenCapture();
    const std::string path = (root / "shot.png").string();
    ASSERT_TRUE(eng::Director::instance().renderToPng(path));
    eng::Image shot;
    ASSERT_TRUE(eng::Director::instance().imageCodec()->decode(path, shot));
    ASSERT_EQ(shot.width, 64);
    ASSERT_EQ(shot.height, 64);
    EXPECT_TRUE(near(pixel(shot, 2, 2), {255, 255, 255, 255}));
    EXPECT_TRUE(near(pixel(shot, 40, 40), {10, 20, 200, 255}));
    EXPECT_EQ(pixel(shot, 40, 40).a, 255);
}

TEST_F(SdlRender, AFrameOfManySpritesAndLabelsUploadsNothingTheSecondTime) {
    writePng("plane.png", sdltest::makeImage(24, 24, [](int x, int y) {
                 return eng::Color4B{uint8_t(x * 10), uint8_t(y * 10), 90, 255};
             }));
    writePng("coin.png", solid(12, 12, {250, 200, 40, 255}));
    eng::Director::instance().setFrameSize({640, 1136});
    std::vector<eng::Label*> labels;
    for (int i = 0; i < 500; ++i) {
        auto* s = eng::Sprite::create(i % 2 ? "plane.png" : "coin.png");
        s->setPosition({float(i % 25) * 25.0f, float(i / 25) * 55.0f});
        s->setRotation(float(i * 7));
        s->setColor({255, uint8_t(i % 256), 255});
        scene->addChild(s);
    }
    for (int i = 0; i < 50; ++i) {
        auto* l = eng::Label::createWithTTF("Level " + std::to_string(i), sdltest::repoFont("Quicksand-Bold.ttf"), 28);
        l->setPosition({320, float(i) * 22.0f});
        scene->addChild(l);
        labels.push_back(l);
    }
    frames(1);
    auto& dev = sdltest::offscreen();
    eng::Director::instance().render(dev);
    const uint64_t afterFirst = dev.texturesCreated();
    const size_t live = dev.liveTextures();
    eng::Director::instance().render(dev);
    EXPECT_EQ(dev.texturesCreated(), afterFirst) << "the second frame re-created textures";

    // A changed text makes exactly one new texture; the old one is kept, so going back to it
    // makes none.
    labels[3]->setString("Level 300");
    eng::Director::instance().render(dev);
    EXPECT_EQ(dev.texturesCreated(), afterFirst + 1);
    labels[3]->setString("Level 3");
    eng::Director::instance().render(dev);
    EXPECT_EQ(dev.texturesCreated(), afterFirst + 1);
    EXPECT_EQ(dev.liveTextures(), live + 1);
    // Past the cache's budget, texts no label shows are given back.
    auto& cache = eng::Director::instance().textCache();
    cache.setUnusedBudget(0);
    labels[3]->setString("Level 4000");
    eng::Director::instance().render(dev);
    cache.setUnusedBudget(eng::TextCache::kDefaultUnusedBudget);
    EXPECT_EQ(dev.texturesCreated(), afterFirst + 2);
    EXPECT_EQ(dev.liveTextures(), live);
}

// A text made ahead (a counter's coming numbers) is the very texture the label shows once it
// reaches that text: nothing is rasterised then, the rim included. Upcoming texts wait for the
// label's first drawing, so runs that never draw never make them.
TEST_F(SdlRender, APrerenderedTextIsShownWithoutRasterising) {
    auto* l = eng::Label::createWithTTF("0 / 30", sdltest::repoFont("Quicksand-Bold.ttf"), 40);
    l->setEffects({.outline = 3});
    l->setPosition({32, 32});
    scene->addChild(l);
    auto& cache = eng::Director::instance().textCache();
    const size_t before = cache.size();
    l->setUpcomingTexts({"1 / 30", "2 / 30"});
    EXPECT_EQ(cache.size(), before) << "made before any drawing";
    (void)frame();
    EXPECT_EQ(cache.size(), before + 3);
    std::shared_ptr<eng::Texture> held = l->prerender("7 / 30");
    ASSERT_TRUE(held);
    EXPECT_EQ(l->prerender("7 / 30"), held) << "made twice";
    const size_t made = cache.size();
    for (const char* text : {"7 / 30", "1 / 30", "2 / 30"}) {
        l->setString(text);
        (void)frame();
        EXPECT_EQ(cache.size(), made) << "the label rasterised " << text << " again";
    }
    l->setString("7 / 30");
    (void)frame();
    EXPECT_EQ(held.use_count(), 3) << "the label shows another texture";  // held, the cache, the label
    // Without the rim it is another text, made when shown.
    l->setEffects({});
    (void)frame();
    EXPECT_EQ(cache.size(), made + 1);
    EXPECT_EQ(held.use_count(), 2);
}

TEST_F(SdlRender, AResizedFrameKeepsItsTextures) {
    writePng("white8.png", solid(8, 8));
    auto* s = eng::Sprite::create("white8.png");
    s->setPosition({4, 4});
    scene->addChild(s);
    frames(1);
    (void)frame();
    const uint64_t created = sdltest::offscreen().texturesCreated();
    eng::Director::instance().setFrameSize({32, 48});
    eng::Image img = frame();
    ASSERT_EQ(img.width, 32);
    ASSERT_EQ(img.height, 48);
    EXPECT_TRUE(near(pixel(img, 4, 44), {255, 255, 255, 255}));
    EXPECT_TRUE(near(pixel(img, 20, 20), {0, 0, 0, 255}));
    EXPECT_EQ(sdltest::offscreen().texturesCreated(), created);
}

// The fast copy path for rectangles must land exactly where the general geometry path does, for
// every rotation, mirror and flip: a wrong angle or flip shows as swapped quadrant colours.
TEST(SdlRenderDevice, RectangleCopiesMatchGeneralGeometry) {
    auto& dev = sdltest::offscreen();
    // Quadrants: red, green / blue, yellow (top row first).
    eng::Image quadrants = sdltest::makeImage(32, 16, [](int x, int y) {
        if (y < 8) return x < 16 ? eng::Color4B{255, 0, 0, 255} : eng::Color4B{0, 255, 0, 255};
        return x < 16 ? eng::Color4B{0, 0, 255, 255} : eng::Color4B{255, 255, 0, 255};
    });
    eng::TextureId tex = dev.createTexture(quadrants);
    ASSERT_NE(tex, 0u);
    struct Case { float angle, sx, sy; bool flipU, flipV; eng::Color4B tint; };
    const Case cases[] = {
        {0, 1, 1, false, false, {255, 255, 255, 255}},      {30, 1.2f, 1.5f, false, false, {255, 255, 255, 255}},
        {90, 1, 1, false, false, {200, 255, 100, 255}},     {135, 1.5f, 1, false, false, {255, 255, 255, 255}},
        {-60, 1.5f, 1.5f, false, false, {255, 255, 255, 255}}, {0, -1.5f, 1.5f, false, false, {255, 255, 255, 255}},
        {40, -1.5f, 1, false, false, {255, 255, 255, 255}}, {0, 1.5f, 1.5f, true, false, {255, 255, 255, 255}},
        {20, 1.5f, 1.5f, false, true, {255, 255, 255, 255}}, {200, 1.5f, -1.5f, true, false, {255, 255, 255, 200}},
        // Quarter turns, which take the device's own scratches, and half turns.
        {90, 1.5f, 1.25f, true, false, {255, 255, 255, 255}}, {-90, 1.25f, 1.5f, false, true, {255, 200, 255, 255}},
        {270, 1, 1, true, true, {255, 255, 255, 255}},       {180, 1.5f, 1.25f, false, false, {255, 255, 255, 255}},
        {-180, 1, 1.5f, true, false, {255, 255, 255, 255}},  {-90, 1.5f, -1.5f, false, false, {255, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        const float w = 32 * c.sx, h = 16 * c.sy, a = c.angle * float(M_PI) / 180, cx = 32, cy = 32;
        const float local[4][2] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
        auto quad = [&](float texelShift) {
            const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
            std::vector<eng::Vertex> v(4);
            for (int i = 0; i < 4; ++i) {
                float x = local[i][0], y = local[i][1];
                float u = c.flipU ? 1 - us[i] : us[i], vv = c.flipV ? 1 - vs[i] : vs[i];
                v[size_t(i)] = {cx + x * std::cos(a) - y * std::sin(a), cy + x * std::sin(a) + y * std::cos(a),
                                u > 0.5f ? u - texelShift : u + texelShift, vv, c.tint};
            }
            return v;
        };
        auto draw = [&](const std::vector<eng::Vertex>& v) {
            dev.beginFrame(64, 64, {0, 0, 0, 255});
            dev.drawQuads(tex, eng::BlendMode::Alpha, v.data(), 1);
            dev.endFrame();
            eng::Image img;
            EXPECT_TRUE(dev.readPixels(img));
            return img;
        };
        eng::Image copied = draw(quad(0));
        eng::Image general = draw(quad(0.003f));  // off the texel grid: general geometry
        // Each quadrant colour lands in the same place: rasterisers part by a pixel along edges,
        // a wrong turn or flip moves whole quadrants.
        SCOPED_TRACE("angle " + std::to_string(c.angle) + " scale " + std::to_string(c.sx) + "," +
                     std::to_string(c.sy) + (c.flipU ? " flipU" : "") + (c.flipV ? " flipV" : ""));
        const eng::Color4B quadrantColours[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
        for (eng::Color4B want : quadrantColours) {
            auto centroid = [&](const eng::Image& img, float& cxOut, float& cyOut) {
                double sx = 0, sy = 0;
                int n = 0;
                for (int y = 0; y < 64; ++y)
                    for (int x = 0; x < 64; ++x) {
                        eng::Color4B p = pixel(img, x, y);
                        // Tints and fades scale the channels; classify by which are lit.
                        if ((p.r > 60) == (want.r > 0) && (p.g > 60) == (want.g > 0) && (p.b > 60) == (want.b > 0)) {
                            sx += x; sy += y; ++n;
                        }
                    }
                cxOut = n ? float(sx / n) : -100;
                cyOut = n ? float(sy / n) : -100;
                return n;
            };
            float ax, ay, bx, by;
            int na = centroid(copied, ax, ay), nb = centroid(general, bx, by);
            EXPECT_GT(na, int(std::fabs(w * h) / 4 * 0.7f));
            EXPECT_NEAR(na, nb, std::fabs(w * h) / 4 * 0.2f);
            EXPECT_NEAR(ax, bx, 2.5f);  // quadrant centres lie 8 to 24 pixels apart
            EXPECT_NEAR(ay, by, 2.5f);
        }
    }
    dev.destroyTexture(tex);
}

// Scaled copies that overhang the frame, and flipped ones, go through the device's own scratch
// textures instead of SDL's temporary surfaces: the picture must be SDL's to the pixel, under a
// clip, with tints, fades and both blend modes; and frames in a row make no new scratch.
TEST(SdlRenderDevice, CopiesThroughScratchMatchSdlsOwn) {
    constexpr int W = 64, H = 48;
    const eng::Image art = varyingArt();
    struct Quad { SDL_FRect dst; eng::Color4B tint; bool additive; int flip; };
    constexpr int kH = SDL_FLIP_HORIZONTAL, kV = SDL_FLIP_VERTICAL;
    const Quad quads[] = {
        {{-6, -5, 77, 59}, {255, 128, 64, 160}, false, 0},             // past every edge
        {{58, 44, 10, 6}, {200, 200, 255, 220}, false, 0},             // a corner, shrunk
        {{50.5f, 20, 33, 17}, {180, 255, 180, 200}, true, kH},         // right, mirrored
        // Under the clip from here.
        {{-10.5f, 5.25f, 30.5f, 20}, {255, 255, 255, 255}, false, 0},  // left, truncated towards 0
        {{12.5f, 10.5f, 20, 14}, {255, 255, 255, 255}, false, 0},      // inside: SDL's, same state
        {{44.75f, 10, 30, 18.5f}, {255, 255, 255, 180}, false, 0},     // right
        {{20, -7.5f, 22, 19}, {100, 255, 255, 255}, true, 0},          // top
        {{8, 35.5f, 26, 21}, {255, 255, 255, 255}, true, 0},           // bottom
        {{3, -40.5f, 50, 47}, {255, 255, 255, 255}, false, kV},        // a mirrored edge above
        {{10, 25, 23, 30.5f}, {255, 255, 255, 140}, false, kH | kV},   // bottom, both ways
        {{30, 12, 17, 11}, {255, 220, 220, 255}, false, kV},           // inside, flipped
    };
    constexpr size_t kClipFrom = 3;
    const SDL_Rect clip{4, 3, 50, 40};

    auto& dev = sdltest::offscreen();
    const eng::TextureId tex = dev.createTexture(art);
    ASSERT_NE(tex, 0u);
    auto drawDevice = [&] {
        dev.beginFrame(W, H, {30, 60, 90, 255});
        for (size_t i = 0; i < std::size(quads); ++i) {
            if (i == kClipFrom) dev.setClip(clip.x, clip.y, clip.w, clip.h);
            const Quad& q = quads[i];
            const SDL_FRect& d = q.dst;
            const float u0 = q.flip & kH ? 1 : 0, v0 = q.flip & kV ? 1 : 0, u1 = 1 - u0, v1 = 1 - v0;
            eng::Vertex v[4] = {{d.x, d.y, u0, v0, q.tint}, {d.x + d.w, d.y, u1, v0, q.tint},
                                {d.x + d.w, d.y + d.h, u1, v1, q.tint}, {d.x, d.y + d.h, u0, v1, q.tint}};
            dev.drawQuads(tex, q.additive ? eng::BlendMode::Additive : eng::BlendMode::Alpha, v, 1);
        }
        dev.endFrame();
    };

    // SDL's own path: the same copies on a software renderer of its own.
    const eng::Image want = sdlsOwnPicture(art, W, H, [&](SDL_Renderer* sdl, SDL_Texture* source) {
        for (size_t i = 0; i < std::size(quads); ++i) {
            if (i == kClipFrom) SDL_RenderSetClipRect(sdl, &clip);
            const Quad& q = quads[i];
            setCopyState(source, q.tint, q.additive);
            SDL_RenderCopyExF(sdl, source, nullptr, &q.dst, 0, nullptr, SDL_RendererFlip(q.flip));
        }
    });
    ASSERT_TRUE(want.valid()) << SDL_GetError();

    auto expectSdlsPicture = [&](const char* when) {
        eng::Image got;
        ASSERT_TRUE(dev.readPixels(got));
        ASSERT_EQ(got.rgba.size(), want.rgba.size());
        int wrong = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const eng::Color4B g = pixel(got, x, y), w = pixel(want, x, y);
                if (g == w) continue;
                if (wrong++ == 0)
                    ADD_FAILURE() << when << ": first at (" << x << "," << y << "): got " << int(g.r) << "," << int(g.g)
                                  << "," << int(g.b) << " want " << int(w.r) << "," << int(w.g) << "," << int(w.b);
            }
        EXPECT_EQ(wrong, 0) << when;
    };
    drawDevice();
    expectSdlsPicture("first frame");
    // A capture is a frame on its own: the scratches go with it. Frames in a row keep theirs.
    const uint64_t before = dev.scratchesMade();
    drawDevice();
    const uint64_t made = dev.scratchesMade();
    EXPECT_GT(made, before);
    drawDevice();
    EXPECT_EQ(dev.scratchesMade(), made) << "the same frame made a new scratch";
    expectSdlsPicture("frames in a row");
    // Art loaded (a screen's images) is when memory peaks: the scratches are not kept through it.
    drawDevice();
    const uint64_t kept = dev.scratchesMade();
    const eng::TextureId page = dev.createTexture(solid(512, 512));
    drawDevice();
    EXPECT_GT(dev.scratchesMade(), kept);
    // ... nor through art about to be decoded for an upload; small art keeps them.
    drawDevice();
    dev.aboutToUpload(64 * 64 * 4);
    const uint64_t small = dev.scratchesMade();
    drawDevice();
    EXPECT_EQ(dev.scratchesMade(), small);
    dev.aboutToUpload(size_t(1200) * 1200 * 4);
    drawDevice();
    EXPECT_GT(dev.scratchesMade(), small);
    dev.destroyTexture(page);
    dev.destroyTexture(tex);
}

// A quarter turn goes through the device's own scratches too, where SDL would make two temporary
// surfaces: the picture must be SDL's own turned copy, pixel for pixel, with its mirrors, tint,
// fade and blend, though it may stand a pixel aside (SDL rounds its corner from a turn in
// floating point); and frames in a row make no new scratch.
TEST(SdlRenderDevice, QuarterTurnsMatchSdlsOwnTurn) {
    constexpr int W = 64, H = 48;
    const eng::Image art = varyingArt();
    struct Turn { SDL_FRect dst; double angle; int flip; eng::Color4B tint; bool additive; };
    constexpr int kH = SDL_FLIP_HORIZONTAL, kV = SDL_FLIP_VERTICAL;
    const Turn turns[] = {
        {{6, 8, 26, 13}, 90, 0, {255, 255, 255, 255}, false},        // a runway across, scaled
        {{30.5f, 20, 18, 27}, -90, kH, {200, 255, 255, 180}, false},  // the other way, mirrored, faded
        {{10, 20, 13, 9}, 270, kV, {255, 255, 255, 255}, true},      // unscaled, additive
        {{44, -6, 30, 20}, 90, kH | kV, {255, 220, 200, 255}, false}, // past the frame's corner
    };
    auto& dev = sdltest::offscreen();
    const eng::TextureId tex = dev.createTexture(art);
    ASSERT_NE(tex, 0u);
    for (const Turn& t : turns) {
        SCOPED_TRACE("angle " + std::to_string(t.angle) + " flip " + std::to_string(t.flip));
        const SDL_FRect& d = t.dst;
        const double cx = d.x + d.w / 2.0, cy = d.y + d.h / 2.0, a = t.angle * M_PI / 180;
        const float u0 = t.flip & kH ? 1 : 0, v0 = t.flip & kV ? 1 : 0, u1 = 1 - u0, v1 = 1 - v0;
        eng::Vertex turned[4] = {{d.x, d.y, u0, v0, t.tint}, {d.x + d.w, d.y, u1, v0, t.tint},
                                 {d.x + d.w, d.y + d.h, u1, v1, t.tint}, {d.x, d.y + d.h, u0, v1, t.tint}};
        for (eng::Vertex& p : turned) {
            const double x = p.x - cx, y = p.y - cy;
            p.x = float(cx + x * std::cos(a) - y * std::sin(a));
            p.y = float(cy + x * std::sin(a) + y * std::cos(a));
        }
        const eng::BlendMode blend = t.additive ? eng::BlendMode::Additive : eng::BlendMode::Alpha;
        auto draw = [&] {
            dev.beginFrame(W, H, {30, 60, 90, 255});
            dev.drawQuads(tex, blend, turned, 1);
            dev.endFrame();
        };
        const uint64_t before = dev.scratchesMade();
        draw();
        EXPECT_GT(dev.scratchesMade(), before) << "SDL turned the copy itself";
        const uint64_t made = dev.scratchesMade();
        draw();
        EXPECT_EQ(dev.scratchesMade(), made) << "the same frame made a new scratch";
        eng::Image got;
        ASSERT_TRUE(dev.readPixels(got));
        const eng::Image want = sdlsOwnPicture(art, W, H, [&](SDL_Renderer* sdl, SDL_Texture* source) {
            setCopyState(source, t.tint, t.additive);
            SDL_RenderCopyExF(sdl, source, nullptr, &t.dst, t.angle, nullptr, SDL_RendererFlip(t.flip));
        });
        ASSERT_TRUE(want.valid()) << SDL_GetError();
        // The shift, if any, that makes every pixel SDL's.
        int bestWrong = W * H;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                int wrong = 0;
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < W; ++x) {
                        const int sx = x + dx, sy = y + dy;
                        if (sx < 0 || sy < 0 || sx >= W || sy >= H) continue;
                        wrong += !(pixel(got, x, y) == pixel(want, sx, sy));
                    }
                bestWrong = std::min(bestWrong, wrong);
            }
        EXPECT_EQ(bestWrong, 0) << "pixels unlike SDL's turn at its best shift";
    }
    dev.destroyTexture(tex);
}

TEST(SdlLetterbox, FitsTheFrameCentredAndMapsBack) {
    struct Case { int fw, fh, ow, oh; float scale, ox, oy; };
    const Case cases[] = {
        {540, 960, 540, 960, 1, 0, 0},     // the launch size
        {540, 960, 1080, 1920, 2, 0, 0},   // bigger, same shape
        {540, 960, 1080, 960, 1, 270, 0},  // wider: bars left and right
        {540, 960, 540, 1200, 1, 0, 120},  // taller: bars top and bottom
        {540, 960, 270, 960, 0.5f, 0, 240},
    };
    for (const Case& c : cases) {
        eng::Letterbox b = eng::Letterbox::fit(c.fw, c.fh, c.ow, c.oh);
        EXPECT_FLOAT_EQ(b.scale, c.scale);
        EXPECT_FLOAT_EQ(b.offsetX, c.ox);
        EXPECT_FLOAT_EQ(b.offsetY, c.oy);
        float fx, fy;
        b.toFrame(c.ox + 10 * c.scale, c.oy + 20 * c.scale, fx, fy);
        EXPECT_FLOAT_EQ(fx, 10);
        EXPECT_FLOAT_EQ(fy, 20);
    }
}

}  // namespace
