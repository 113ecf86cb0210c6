// Launch to the first frame drawn (the splash's first frame, not its 3 s of animation): inside
// this process with every cache emptied, and as a whole new process.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "BenchWorld.h"
#include "app/Director.h"
#include "base/Random.h"
#include "headless/HeadlessRunner.h"
#include "sdl/Offscreen.h"
#include "sdl/SdlFontRasterizer.h"
#include "sdl/SdlRenderDevice.h"
#include "shell/AppDelegate.h"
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
