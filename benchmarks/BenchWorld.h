#pragma once
// The game launched inside the benchmark process, headless on a virtual clock, against the built
// asset root; and the busiest field of play the benchmarks measure.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "render/Backend.h"

class Play_area;
namespace eng {
class HeadlessRunner;
}

namespace bench {

/// The frame budget of a 60 fps game, in milliseconds: every time figure is given against it.
constexpr double kFrameBudgetMs = 1000.0 / 60.0;

/// The asset root: $VANTARO_ASSETS, else the build's own.
std::string assetRoot();
/// A fresh temporary folder for the preference store and captures of this process.
const std::string& dataDir();

/// Starts the game once per process, as the headless driver does: services, screen metrics,
/// codecs, the launch sequence and its first frame. Later calls only return the runner.
eng::HeadlessRunner& launchGame(eng::Size screen = {1080, 1920});

/// Replaces the running scene with a Play_area for `level` and runs the frame that shows it.
Play_area* startLevel(int level);

/// Levels of the shipped level file worth measuring.
struct LevelChoice {
    int highestPlaneTotal = 0;  ///< the level with the most planes (most objects among equals)
    int largest = 0;            ///< the level that builds the most nodes (objects and runways)
    int count = 0;              ///< entries in the file
};
const LevelChoice& levels();

/// The worst frame of play: every plane of `level` in the field and flying a drawn path of
/// `pathPoints` points with its dots, neighbours close enough to warn but never to crash, two
/// clouds and a coin. Built through the same touch input a player uses.
struct BusyField {
    Play_area* area = nullptr;
    int planes = 0;
    size_t pathPoints = 0;  ///< summed over the planes
    size_t dots = 0;        ///< path dots on the field
};
BusyField buildBusyField(int level, size_t pathPoints = 900);

/// A render device that keeps nothing: it only counts what it is given, so a frame's cost is
/// the scene's walk and the draw list, not the pixels.
class CountingDevice : public eng::RenderDevice {
public:
    eng::TextureId createTexture(const eng::Image&) override { ++created_; return eng::TextureId(created_); }
    void destroyTexture(eng::TextureId) override {}
    void beginFrame(int, int, eng::Color4B) override { quads_ = batches_ = 0; }
    void setClip(int, int, int, int) override {}
    void drawQuads(eng::TextureId, eng::BlendMode, const eng::Vertex*, size_t n) override { quads_ += n; ++batches_; }
    void endFrame() override {}
    bool readPixels(eng::Image&) override { return false; }
    uint64_t texturesCreated() const override { return created_; }
    size_t quads() const { return quads_; }
    size_t batches() const { return batches_; }

private:
    uint64_t created_ = 0;
    size_t quads_ = 0, batches_ = 0;
};

/// A child process run to its end: exit status (-1 when it could not be started), its own peak
/// resident memory in MB (10^6 bytes, as the budget counts; measured through peak_rss, so none of
/// this process's peak leaks into it) and the floor under that figure, wall time to its first
/// line of output and to its end, and the output.
struct ChildRun {
    int status = -1;
    double peakMB = 0;
    double floorMB = 0;
    double firstLineSeconds = 0;
    double wallSeconds = 0;
    std::string output;
};
ChildRun runChild(const std::vector<std::string>& argv, const std::string& stdinText = {});

/// The asset root as it was before atlases: every image a file of its own (the asset build's
/// renders) and no atlas manifest, beside the built one. The reference the atlases are judged
/// against (draw calls, memory). Empty when the build's renders are not there.
const std::string& looseAssetRoot();

/// The median of some values (0 for none).
double median(std::vector<double> v);

}  // namespace bench
