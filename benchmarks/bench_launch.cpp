// Launch to the first frame drawn (the splash's first frame, not its 3 s of animation): inside
// this process with every cache emptied, and as a whole new process.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "BenchWorld.h"
#include "app/Director.h"
#include "base/Random.h"
#include "headless/HeadlessRunner.h"
#include "sdl/Offscreen.h"
#include "sdl/SdlFontRasterizer.h"
#include "sdl/SdlRenderDevice.h"
#include "launch/AppDelegate.h"
#include "storage/FileLookup.h"
#include "storage/PreferenceStore.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

/// state.range(0): 1 = the very first launch (an empty store is seeded), 0 = a later one.
void BM_LaunchToFirstFrame(benchmark::State& state) {
    eng::HeadlessRunner& runner = bench::launchGame();
    const bool first = state.range(0) == 1;
    auto& d = eng::Director::instance();
    auto& files = eng::FileLookup::instance();
    const fs::path dir = fs::path(bench::dataDir()) / "launch";
    fs::create_directories(dir);
    const std::string store = (dir / "preferences.json").string();
    AppDelegate* app = AppDelegate::getInstance();
    uint64_t textures = 0;
    for (auto _ : state) {
        d.reset();
        d.textures().clear();
        if (first) fs::remove(store);
        const auto t0 = Clock::now();
        eng::Random::seed(1);
        files.setRoot(bench::assetRoot());
        files.setDataDir(dir.string());
        eng::PreferenceStore::instance().open(store);
        // Fonts are opened afresh, as in a new process.
        auto fonts = std::make_unique<eng::SdlFontRasterizer>();
        d.setFonts(fonts.get());
        d.setDefaultFontPath(eng::defaultFontPath());
        app->initContextAttributes();
        app->didFinishLaunching();
        runner.frame();
        const eng::Size px = d.frameSize();
        auto device = eng::SdlRenderDevice::createOffscreen(int(px.width), int(px.height));
        d.render(*device);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        textures = device->texturesCreated();
        d.releaseDevice(device.get());
        device.reset();
        d.reset();  // labels of the splash are gone before their fonts
        eng::installSdlCodecs();
    }
    state.counters["textures"] = double(textures);
    // The other benchmarks use the launch's own store.
    eng::PreferenceStore::instance().open(bench::dataDir() + "/preferences.json");
}
BENCHMARK(BM_LaunchToFirstFrame)->ArgName("first")->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond);

/// A new process: loading the program and its libraries, static start-up, the launch, the
/// first frame drawn; timed to the probe's line.
void BM_LaunchProcessToFirstFrame(benchmark::State& state) {
    const fs::path dir = fs::path(bench::dataDir()) / "launch-process";
    fs::create_directories(dir);
    for (auto _ : state) {
        fs::remove(dir / "preferences.json");
        bench::ChildRun run = bench::runChild({VANTARO_BENCH_LAUNCH_PROBE, bench::assetRoot(), dir.string()});
        if (run.status != 0 || run.firstLineSeconds <= 0) {
            state.SkipWithError("the launch probe failed");
            break;
        }
        state.SetIterationTime(run.firstLineSeconds);
        state.counters["peak_MB"] = run.peakMB;
    }
}
BENCHMARK(BM_LaunchProcessToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

namespace {

bool haveDisplay() {
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}

/// This process drew offscreen on SDL's dummy video driver, and asked for it in the environment
/// its children inherit: a window must not.
void letChildrenOpenWindows() { unsetenv("SDL_VIDEODRIVER"); }

/// The window's first picture: the game (game_window_probe, as `vantaro` opens its window)
/// against a bare SDL program that opens the same window and shows one picture (bare_window),
/// taken in turns so both meet the same machine. Each from posix_spawn to the line it prints
/// once its picture is presented. Medians of ten each.
void BM_WindowFirstPicture(benchmark::State& state) {
    if (!haveDisplay()) {
        state.SkipWithError("no DISPLAY (tools/bench.sh starts Xvfb when it can)");
        for (auto _ : state) {}
        return;
    }
    letChildrenOpenWindows();
    const fs::path dir = fs::path(bench::dataDir()) / "window";
    std::vector<double> game, bare;
    for (auto _ : state) {
        for (int i = 0; i < 10; ++i) {
            fs::remove_all(dir);
            fs::create_directories(dir);
            bench::ChildRun b = bench::runChild({VANTARO_BENCH_BARE_WINDOW, bench::assetRoot() + "/images/SP_Bg.png"});
            bench::ChildRun g = bench::runChild({VANTARO_BENCH_WINDOW_PROBE, bench::assetRoot(), dir.string(), "1"});
            if (b.firstLineSeconds <= 0 || g.firstLineSeconds <= 0) {
                state.SkipWithError("a window could not be opened");
                return;
            }
            bare.push_back(b.firstLineSeconds * 1e3);
            game.push_back(g.firstLineSeconds * 1e3);
        }
        state.SetIterationTime(bench::median(game) / 1e3);
    }
    state.counters["game_ms"] = bench::median(game);
    state.counters["bare_ms"] = bench::median(bare);
    state.counters["ratio"] = bench::median(game) / bench::median(bare);
}
BENCHMARK(BM_WindowFirstPicture)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

/// Pacing in the window: seven seconds of the launch and the main screen, the intervals between
/// presents after the first second.
void BM_WindowPacing(benchmark::State& state) {
    if (!haveDisplay()) {
        state.SkipWithError("no DISPLAY (tools/bench.sh starts Xvfb when it can)");
        for (auto _ : state) {}
        return;
    }
    letChildrenOpenWindows();
    const fs::path dir = fs::path(bench::dataDir()) / "pacing";
    for (auto _ : state) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        bench::ChildRun run = bench::runChild({VANTARO_BENCH_WINDOW_PROBE, bench::assetRoot(), dir.string(), "420"});
        const auto nl = run.output.find('\n');
        auto j = nlohmann::json::parse(nl == std::string::npos ? std::string() : run.output.substr(nl + 1), nullptr, false);
        if (run.status != 0 || !j.is_object()) {
            state.SkipWithError("the window probe failed");
            return;
        }
        state.SetIterationTime(run.wallSeconds);
        state.counters["p50_ms"] = j.value("p50_ms", 0.0);
        state.counters["p99_ms"] = j.value("p99_ms", 0.0);
        state.counters["max_ms"] = j.value("max_ms", 0.0);
        state.counters["vsync"] = j.value("vsync", false) ? 1 : 0;
    }
}
BENCHMARK(BM_WindowPacing)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
