// Frame statistics: nearest-rank percentiles, and what a frame's time is made of (the input
// delivered before it, its tick, the loop's drawing of it), never a capture's drawing.
#include <chrono>
#include <thread>

#include "EngineFixture.h"
#include "app/FrameStats.h"

using namespace eng;

TEST(FrameStats, PercentilesAreNearestRankOverTheFramesGiven) {
    struct Case { std::vector<float> us; double p50, p99, p999; };
    std::vector<float> thousand(1000);
    for (int i = 0; i < 1000; ++i) thousand[size_t(i)] = float(i + 1);
    const Case cases[] = {
        {{}, 0, 0, 0},
        {{7}, 7, 7, 7},
        {{4, 1, 3, 2}, 2, 4, 4},
        {thousand, 500, 990, 999},
    };
    for (Case c : cases) {
        const auto s = FrameStats::summarise(c.us, c.us.size(), 0);
        EXPECT_EQ(s.p50, c.p50);
        EXPECT_EQ(s.p99, c.p99);
        EXPECT_EQ(s.p999, c.p999);
    }
}

namespace {

/// Draws slowly: a frame that draws through it is a slow frame.
class SlowDevice : public RenderDevice {
public:
    TextureId createTexture(const Image&) override { return 1; }
    void destroyTexture(TextureId) override {}
    void beginFrame(int, int, Color4B) override { std::this_thread::sleep_for(std::chrono::milliseconds(30)); }
    void setClip(int, int, int, int) override {}
    void drawQuads(TextureId, BlendMode, const Vertex*, size_t) override {}
    void endFrame() override {}
    bool readPixels(Image&) override { return false; }
    uint64_t texturesCreated() const override { return 1; }
};

class NoFiles : public ImageCodec {
public:
    bool decode(const std::string&, Image&) override { return false; }
    bool savePng(const std::string&, const Image&) override { return true; }
};

}  // namespace

TEST_F(EngineTest, AFrameCountsItsInputTickAndDrawingButNotACapture) {
    auto& d = Director::instance();
    FrameStats& stats = d.frameStats();
    stats.take();
    auto keys = std::make_unique<KeyListener>();
    keys->onPressed = [](KeyCode) { std::this_thread::sleep_for(std::chrono::milliseconds(30)); };
    d.events().add(std::move(keys), scene);

    frames(3);
    auto s = stats.take();
    EXPECT_EQ(s.frames, 3u);
    EXPECT_LT(s.max, 30000) << "nothing slow ran";

    // A key handled between frames belongs to the frame after it.
    frames(1);
    d.keyEvent(KeyCode::Back, true);
    frames(1);
    s = stats.take();
    EXPECT_EQ(s.frames, 2u);
    EXPECT_GE(s.max, 30000);
    EXPECT_LT(s.p50, 30000) << "only one of the two frames was slow";

    // The loop's drawing belongs to the frame it draws; a capture's is no frame's.
    SlowDevice slow;
    frames(1);
    d.render(slow);
    s = stats.take();
    EXPECT_EQ(s.frames, 1u);
    EXPECT_GE(s.max, 30000);
    NoFiles codec;
    ImageCodec* before = d.imageCodec();
    d.setImageCodec(&codec);
    d.setRenderDevice(&slow);
    frames(1);
    const auto t0 = std::chrono::steady_clock::now();
    d.renderToPng("never-written.png");
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(30)) << "the capture did draw";
    s = stats.take();
    d.setRenderDevice(nullptr);
    d.setImageCodec(before);
    d.releaseDevice(&slow);
    EXPECT_EQ(s.frames, 1u);
    EXPECT_LT(s.max, 30000);
    EXPECT_EQ(stats.take().frames, 0u) << "taking forgets";
}
