// The render queue's batching: quads of one texture join an earlier batch only where nothing
// queued since covers them, so batching never changes the picture.
#include <cmath>
#include <random>

#include "render/RenderQueue.h"
#include "render/Texture.h"
#include "test_sdl_support.h"

namespace {

struct Quad {
    int texture;
    float x, y, w, h, angle;
    eng::Color4B tint;
    eng::BlendMode blend;
    int clip;  // -1 none, else index of kClips
};
constexpr eng::Rect kClips[2] = {{4, 4, 30, 50}, {20, 10, 40, 30}};

class RenderQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        const eng::Color4B colours[3] = {{255, 40, 40, 200}, {40, 255, 40, 150}, {40, 40, 255, 255}};
        for (int i = 0; i < 3; ++i) {
            textures.push_back(std::make_unique<eng::Texture>(
                "t" + std::to_string(i), sdltest::makeImage(8, 8, [&, i](int x, int y) {
                    eng::Color4B c = colours[i];
                    c.a = uint8_t(c.a * (x + y + 2) / 16);  // a gradient shows a wrong order at any overlap
                    return c;
                })));
        }
    }
    void TearDown() override {
        for (auto& t : textures) t->forgetDevice(sdltest::offscreen());
    }

    // World units are pixels here, y down as the frame is: the queue's transform is the identity.
    static void corners(const Quad& q, eng::Vec2 out[4]) {
        const float c = std::cos(q.angle), s = std::sin(q.angle), hw = q.w / 2, hh = q.h / 2;
        const float local[4][2] = {{-hw, hh}, {hw, hh}, {hw, -hh}, {-hw, -hh}};
        for (int i = 0; i < 4; ++i)
            out[i] = {q.x + local[i][0] * c - local[i][1] * s, q.y + local[i][0] * s + local[i][1] * c};
    }
    void queue(eng::RenderQueue& rq, const Quad& q) {
        eng::Vec2 c[4];
        corners(q, c);
        if (q.clip >= 0) rq.pushClip(kClips[q.clip]);
        rq.addQuad(textures[size_t(q.texture)].get(), c, 0, 0, 1, 1, q.tint, q.blend);
        if (q.clip >= 0) rq.popClip();
    }
    eng::Image batched(const std::vector<Quad>& quads, size_t* drawCalls = nullptr) {
        eng::RenderQueue rq;
        rq.reset(eng::Affine::identity());
        for (const Quad& q : quads) queue(rq, q);
        auto& dev = sdltest::offscreen();
        dev.beginFrame(64, 64, {0, 0, 0, 255});
        const auto done = rq.submit(dev);
        dev.endFrame();
        if (drawCalls) *drawCalls = done.drawCalls;
        eng::Image img;
        EXPECT_TRUE(dev.readPixels(img));
        return img;
    }
    // The reference: every quad its own draw call, in the order it came.
    eng::Image oneByOne(const std::vector<Quad>& quads) {
        auto& dev = sdltest::offscreen();
        dev.beginFrame(64, 64, {0, 0, 0, 255});
        for (const Quad& q : quads) {
            eng::RenderQueue rq;
            rq.reset(eng::Affine::identity());
            queue(rq, q);
            rq.submit(dev);
        }
        dev.endFrame();
        eng::Image img;
        EXPECT_TRUE(dev.readPixels(img));
        return img;
    }

    std::vector<std::unique_ptr<eng::Texture>> textures;
};

TEST_F(RenderQueueTest, InterleavedTexturesThatDoNotOverlapDrawInOneBatchEach) {
    // A row of planes from two pages with a marker from a third on each: a b c a b c ...
    std::vector<Quad> quads;
    for (int i = 0; i < 6; ++i) {
        const float x = 6 + 10.0f * i;
        quads.push_back({i % 2, x, 20, 7, 7, 0, {255, 255, 255, 255}, eng::BlendMode::Alpha, -1});
        quads.push_back({2, x, 20, 4, 4, 0, {255, 255, 255, 255}, eng::BlendMode::Alpha, -1});
    }
    size_t calls = 0;
    const eng::Image img = batched(quads, &calls);
    // Twelve quads, four batches: the first marker is queued before the second page opens, so it
    // keeps a batch of its own; every later quad joins one.
    EXPECT_EQ(calls, 4u);
    EXPECT_EQ(img.rgba, oneByOne(quads).rgba);
}

TEST_F(RenderQueueTest, AQuadUnderWhatCameSinceKeepsItsPlace) {
    // a, then b over it, then a again over b: the second a may not join the first.
    const std::vector<Quad> quads = {{0, 20, 20, 20, 20, 0, {255, 255, 255, 255}, eng::BlendMode::Alpha, -1},
                                     {1, 28, 28, 20, 20, 0, {255, 255, 255, 255}, eng::BlendMode::Alpha, -1},
                                     {0, 36, 36, 20, 20, 0, {255, 255, 255, 255}, eng::BlendMode::Alpha, -1},
                                     // Within a pixel of the second a, beside it: counts as covering.
                                     {1, 20, 47.5f, 10, 2, 0, {255, 255, 255, 255}, eng::BlendMode::Alpha, -1}};
    size_t calls = 0;
    const eng::Image img = batched(quads, &calls);
    EXPECT_EQ(calls, 4u);
    EXPECT_EQ(img.rgba, oneByOne(quads).rgba);
}

TEST_F(RenderQueueTest, QuadsWhollyOffTheFrameAreDroppedAndBlockNothing) {
    eng::RenderQueue rq;
    rq.reset(eng::Affine::identity(), {64, 64});
    const Quad parkedFarAway{2, 100000, 100000, 8, 8, 0, {255, 255, 255, 255}, eng::BlendMode::Alpha, -1};
    const Quad reachingIn{2, -3, 30, 8, 8, 0, {255, 255, 255, 255}, eng::BlendMode::Alpha, -1};
    queue(rq, {0, 10, 10, 6, 6, 0, {255, 255, 255, 255}, eng::BlendMode::Alpha, -1});
    queue(rq, parkedFarAway);
    queue(rq, reachingIn);
    queue(rq, {1, 30, 10, 6, 6, 0, {255, 255, 255, 255}, eng::BlendMode::Alpha, -1});
    queue(rq, {0, 50, 10, 6, 6, 0, {255, 255, 255, 255}, eng::BlendMode::Alpha, -1});
    EXPECT_EQ(rq.quadCount(), 4u);  // the one reaching in from the edge stays
    ASSERT_EQ(rq.batches().size(), 3u);
    EXPECT_EQ(rq.batches()[0].quadCount, 2u);
}

TEST_F(RenderQueueTest, RandomFramesLookTheSameBatchedAsDrawnOneByOne) {
    std::mt19937 rng(7);
    auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    size_t fewer = 0;
    for (int frame = 0; frame < 60; ++frame) {
        std::vector<Quad> quads;
        const int n = 5 + int(rng() % 40);
        for (int i = 0; i < n; ++i) {
            Quad q{int(rng() % 3), uni(0, 64), uni(0, 64), uni(2, 14), uni(2, 14), uni(0, 6.3f),
                   {uint8_t(128 + rng() % 128), uint8_t(128 + rng() % 128), 255, uint8_t(100 + rng() % 156)},
                   rng() % 5 == 0 ? eng::BlendMode::Additive : eng::BlendMode::Alpha, int(rng() % 4) - 2};
            if (q.clip < 0) q.clip = -1;
            quads.push_back(q);
        }
        size_t calls = 0;
        const eng::Image img = batched(quads, &calls);
        SCOPED_TRACE("frame " + std::to_string(frame));
        ASSERT_EQ(img.rgba, oneByOne(quads).rgba);
        if (calls < quads.size()) ++fewer;
    }
    EXPECT_GT(fewer, 30u);  // the frames did batch, so the comparison meant something
}

}  // namespace
