// Play: the worst frame of a level (the per-frame pass, actions and the draw list), building the
// play area, and the same busy frame through the real software renderer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "AllocationCounter.h"
#include "BenchWorld.h"
#include "app/Director.h"
#include "gameplay/Play_area.h"
#include "headless/HeadlessRunner.h"
#include "render/TextEffects.h"
#include "scene/Label.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "sdl/SdlRenderDevice.h"
#include "shell/GameState.h"
#include "storage/FileLookup.h"
#include "storage/PropertyList.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// A field is measured for one second of play and then built again, so the planes are always
// near the start of their long paths with nearly all their dots. VANTARO_BENCH_FIELD_FRAMES
// sets another length (profiling the frames without the building, say).
int framesPerField() {
    static const int n = [] {
        const char* env = std::getenv("VANTARO_BENCH_FIELD_FRAMES");
        const int v = env ? std::atoi(env) : 0;
        return v > 0 ? v : 60;
    }();
    return n;
}

enum class FramePart { Whole, Simulation, DrawList };

void playFrames(benchmark::State& state, FramePart part) {
    bench::launchGame();
    const int level = bench::levels().highestPlaneTotal;
    auto& d = eng::Director::instance();
    eng::HeadlessRunner& runner = bench::launchGame();
    bench::CountingDevice device;
    bench::BusyField field;
    int left = 0;
    double worst = 0;
    std::vector<float> samples;
    size_t quads = 0, batches = 0;
    uint64_t allocations = 0, frames = 0;
    for (auto _ : state) {
        if (left == 0) {
            field = bench::buildBusyField(level);
            d.render(device);  // textures are made once, outside the measure
            left = framesPerField();
        }
        const uint64_t a0 = bench::allocationsSoFar();
        const auto t0 = Clock::now();
        if (part != FramePart::DrawList) runner.frame();
        if (part != FramePart::Simulation) d.render(device);
        const double s = seconds(t0, Clock::now());
        allocations += bench::allocationsSoFar() - a0;
        ++frames;
        state.SetIterationTime(s);
        worst = std::max(worst, s);
        samples.push_back(float(s * 1e6));
        quads = device.quads();
        batches = device.batches();
        if (--left == 0 && field.area->resultPopup.open) {
            state.SkipWithError("the busy field crashed: the measure would be of a frozen field");
            break;
        }
    }
    state.counters["level"] = level;
    state.counters["planes"] = field.planes;
    state.counters["pathPoints"] = double(field.pathPoints);
    state.counters["dots"] = double(field.dots);
    state.counters["quads"] = double(quads);
    state.counters["batches"] = double(batches);
    const auto summary = eng::FrameStats::summarise(samples, samples.size(), worst * 1e6);
    state.counters["p50_us"] = summary.p50;
    state.counters["p999_us"] = summary.p999;
    state.counters["max_us"] = summary.max;
    state.counters["allocs"] = frames ? double(allocations) / double(frames) : 0;
    d.releaseDevice(&device);
}

void BM_WorstPlayFrame(benchmark::State& state) { playFrames(state, FramePart::Whole); }
void BM_WorstPlayFrame_Simulation(benchmark::State& state) { playFrames(state, FramePart::Simulation); }
void BM_WorstPlayFrame_DrawList(benchmark::State& state) { playFrames(state, FramePart::DrawList); }
BENCHMARK(BM_WorstPlayFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorstPlayFrame_Simulation)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorstPlayFrame_DrawList)->UseManualTime()->Unit(benchmark::kMicrosecond);

/// One drag event of a line being drawn on the busy field: the dispatch to the play area's
/// listener and the handler that lays the path point and its dots.
void BM_DragEventOnBusyField(benchmark::State& state) {
    eng::HeadlessRunner& runner = bench::launchGame();
    bench::BusyField field = bench::buildBusyField(bench::levels().highestPlaneTotal);
    Play_area* area = field.area;
    // Plane 1 is taken again and given a new line that circles where it is.
    const eng::Vec2 centre = area->gameLayer->convertToWorldSpace(area->field().plane(1).body->position);
    int step = 0;
    auto pick = [&] {
        runner.touchUp(centre);
        runner.touchDown(centre);
        step = 0;
    };
    pick();
    if (area->field().selectedPlane() != 1) {
        state.SkipWithError("plane 1 could not be picked");
        for (auto _ : state) {}
        return;
    }
    for (auto _ : state) {
        if (area->field().plane(1).path.size() >= field::kMaxDrawnPath) {
            state.PauseTiming();
            pick();
            state.ResumeTiming();
        }
        ++step;
        const float a = float(step) * 0.1f;
        runner.touchMove({centre.x + 30 * std::cos(a), centre.y + 30 * std::sin(a)});
    }
    state.counters["dots"] = double(field.dots);
}
BENCHMARK(BM_DragEventOnBusyField)->Unit(benchmark::kMicrosecond);

/// A label given the text it already shows, as screens with a countdown do every frame; never
/// drawn, as headless.
void BM_LabelSameText(benchmark::State& state) {
    bench::launchGame();
    eng::Label* label = eng::Label::createWithTTF("Next Spin 00:59:59", "Fredoka One.ttf", 30);
    eng::Ref<eng::Label> keep(label);
    for (auto _ : state) label->setString("Next Spin 00:59:59");
}
BENCHMARK(BM_LabelSameText)->Unit(benchmark::kMicrosecond);

/// Play_area's construction for a level, as the level maps start it: the scene factory alone.
/// The texture cache is emptied first, as on the first play of a level after a launch.
double buildOnce(int level) {
    auto& d = eng::Director::instance();
    eng::HeadlessRunner& runner = bench::launchGame();
    d.textures().clear();
    Which_Level = level;
    const auto t0 = Clock::now();
    eng::Scene* scene = Play_area::createScene();
    const double s = seconds(t0, Clock::now());
    benchmark::DoNotOptimize(scene);
    runner.frame();  // the unused scene goes with the frame's release pool
    return s;
}

/// The level file read and parsed, as the first play area of a process does (later ones keep it).
void BM_LevelFileParse(benchmark::State& state) {
    bench::launchGame();
    auto path = eng::FileLookup::instance().resolve("LevelInfo.plist");
    for (auto _ : state) {
        eng::PlistValue file = eng::loadPlistFile(*path);
        benchmark::DoNotOptimize(file);
    }
}
BENCHMARK(BM_LevelFileParse)->Unit(benchmark::kMillisecond);

void BM_PlayAreaBuild_Largest(benchmark::State& state) {
    bench::launchGame();
    const int level = bench::levels().largest;
    for (auto _ : state) state.SetIterationTime(buildOnce(level));
    state.counters["level"] = level;
}
BENCHMARK(BM_PlayAreaBuild_Largest)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PlayAreaBuild_EveryLevel(benchmark::State& state) {
    bench::launchGame();
    const int count = bench::levels().count;
    int level = 0, worstLevel = 0;
    double worst = 0;
    for (auto _ : state) {
        level = level % count + 1;
        const double s = buildOnce(level);
        state.SetIterationTime(s);
        if (s > worst) {
            worst = s;
            worstLevel = level;
        }
    }
    state.counters["levels"] = count;
    state.counters["worst_ms"] = worst * 1e3;
    state.counters["worst_level"] = worstLevel;
}
// Whole rounds of every level, so the mean is over all of them.
BENCHMARK(BM_PlayAreaBuild_EveryLevel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(119 * 5);

/// Records a frame's textures (as PNGs) and quads for bare_sdl_draw.
class DumpDevice : public eng::RenderDevice {
public:
    explicit DumpDevice(std::string dir) : dir_(std::move(dir)) {}
    eng::TextureId createTexture(const eng::Image& image) override {
        const eng::TextureId id = ++created_;
        const std::string file = "tex-" + std::to_string(id) + ".png";
        eng::Director::instance().imageCodec()->savePng(dir_ + "/" + file, image);
        out_ << "texture " << id << ' ' << file << '\n';
        return id;
    }
    void destroyTexture(eng::TextureId) override {}
    void beginFrame(int w, int h, eng::Color4B) override { head_ << "frame " << w << ' ' << h << '\n'; }
    void setClip(int, int, int, int) override {}
    void drawQuads(eng::TextureId id, eng::BlendMode blend, const eng::Vertex* v, size_t n) override {
        out_ << "quads " << id << ' ' << (blend == eng::BlendMode::Additive) << ' ' << n << '\n';
        for (size_t i = 0; i < n * 4; ++i)
            out_ << v[i].x << ' ' << v[i].y << ' ' << v[i].u << ' ' << v[i].v << ' ' << int(v[i].color.r) << ' '
                 << int(v[i].color.g) << ' ' << int(v[i].color.b) << ' ' << int(v[i].color.a) << '\n';
    }
    void endFrame() override {
        std::ofstream f(dir_ + "/quads.txt");
        f << head_.str() << out_.str();
    }
    bool readPixels(eng::Image&) override { return false; }
    uint64_t texturesCreated() const override { return created_; }

private:
    std::string dir_;
    std::ostringstream head_, out_;
    uint64_t created_ = 0;
};

/// The busy field through the SDL software renderer at 1080 x 1920, beside the reference: the
/// same frame's quads drawn by a bare SDL program (bare_sdl_draw) in its own process. Medians
/// of the frames of each.
void BM_BusyFrameSoftwareRenderer(benchmark::State& state) {
    bench::launchGame();
    bench::BusyField field = bench::buildBusyField(bench::levels().highestPlaneTotal);
    auto& d = eng::Director::instance();
    const eng::Size px = d.frameSize();
    auto device = eng::SdlRenderDevice::createOffscreen(int(px.width), int(px.height));
    if (!device) {
        state.SkipWithError("no SDL software renderer");
        for (auto _ : state) {}
        return;
    }
    d.render(*device);  // decodes and uploads every image once
    const uint64_t uploads = device->texturesCreated();
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        d.render(*device);
        const double s = seconds(t0, Clock::now());
        state.SetIterationTime(s);
        ms.push_back(s * 1e3);
    }
    state.counters["reuploads"] = double(device->texturesCreated() - uploads);
    state.counters["sdlCalls"] = double(device->drawCalls());
    state.counters["dots"] = double(field.dots);
    state.counters["width"] = px.width;
    state.counters["height"] = px.height;
    state.counters["median_ms"] = bench::median(ms);
    d.releaseDevice(device.get());

    const std::string dir = bench::dataDir() + "/frame-dump";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    DumpDevice dump(dir);
    d.render(dump);
    d.releaseDevice(&dump);
    bench::ChildRun bare = bench::runChild({VANTARO_BENCH_BARE_DRAW, dir, "30"});
    auto j = nlohmann::json::parse(bare.output, nullptr, false);
    if (bare.status != 0 || !j.is_object()) {
        state.SkipWithError("the bare SDL reference failed");
        return;
    }
    state.counters["bare_ms"] = j.value("median_ms", 0.0);
    state.counters["ratio"] = bench::median(ms) / std::max(1e-6, j.value("median_ms", 0.0));
}
BENCHMARK(BM_BusyFrameSoftwareRenderer)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

namespace {

/// A label of the play field's counter given a number it has not shown, and drawn: the
/// rasterising a landing pays. Counters split it into the font's rendering and the rim.
void BM_LabelNewNumber(benchmark::State& state) {
    bench::launchGame();
    eng::Label* label = eng::Label::createWithTTF("0 / 30", "Fredoka One.ttf", 40);
    eng::Ref<eng::Label> keep(label);
    eng::TextEffects fx;  // as the play field's counter
    fx.outline = 3;
    fx.outlineColor = {52, 34, 24, 220};
    fx.shadow = {0, 3};
    fx.shadowColor = {0, 0, 0, 110};
    label->setEffects(fx);
    eng::RenderQueue queue;
    queue.reset(eng::Affine::identity());
    auto& d = eng::Director::instance();
    eng::TextStyle style;
    style.fontPath = *eng::FileLookup::instance().resolve("Fredoka One.ttf");
    style.size = 40;
    int n = 0;
    double fontUs = 0, rimUs = 0;
    for (auto _ : state) {
        label->setString(std::to_string(++n) + " / 30000");
        label->draw(queue, eng::Affine::identity(), 255, {255, 255, 255});
        queue.reset(eng::Affine::identity());
        state.PauseTiming();
        if (n % 64 == 0) {
            eng::Image img;
            const auto t0 = Clock::now();
            d.fonts()->render(std::to_string(n) + " / 30000", style, img);
            const auto t1 = Clock::now();
            eng::applyTextEffects(img, fx);
            fontUs += seconds(t0, t1) * 1e6;
            rimUs += seconds(t1, Clock::now()) * 1e6;
        }
        state.ResumeTiming();
    }
    const double samples = double(n / 64);
    state.counters["font_us"] = samples ? fontUs / samples : 0;
    state.counters["rim_us"] = samples ? rimUs / samples : 0;
}
BENCHMARK(BM_LabelNewNumber)->Unit(benchmark::kMicrosecond);

}  // namespace
