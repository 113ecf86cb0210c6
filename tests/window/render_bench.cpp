// How long a busy frame takes through the SDL renderers: 500 turned, tinted sprites and 50 labels.
// Offscreen always; in a window too when a display is there (DISPLAY=:N under Xvfb).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/Director.h"
#include "scene/Label.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "sdl/Offscreen.h"
#include "sdl/SdlRenderDevice.h"
#include "storage/FileLookup.h"

namespace {

// Builds the one scene both benchmarks draw and hands it to the shared Director. Each benchmark
// calls this before making its device; the guard matters because the library may call a benchmark
// function several times while settling on an iteration count.
void buildScene() {
    static bool built = false;
    if (built) return;
    built = true;
    auto dir = std::filesystem::temp_directory_path() / ("vantaro-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // With a display, video starts on it first: the codecs would otherwise pick the dummy driver.
    const char* display = std::getenv("DISPLAY");
    if (display && *display) SDL_InitSubSystem(SDL_INIT_VIDEO);
    eng::installSdlCodecs();
    eng::Image img;
    img.width = img.height = 48;
    // Fills all four channels, so alpha is 220 as well and the sprites are slightly translucent.
    img.rgba.assign(48 * 48 * 4, 220);
    eng::Director::instance().imageCodec()->savePng((dir / "plane.png").string(), img);
    // Must precede the sprites, which name their picture relative to this root.
    eng::FileLookup::instance().setRoot(dir.string());
    auto& d = eng::Director::instance();
    d.setFrameSize({640, 1136});
    auto* scene = eng::Scene::create();
    for (int i = 0; i < 500; ++i) {
        auto* s = eng::Sprite::create("plane.png");
        // A grid of 25 columns by 20 rows: sprite 0 sits at (12, 20), sprite 499 at (612, 1065),
        // inside the 640 x 1136 frame.
        s->setPosition({float(i % 25) * 25 + 12, float(i / 25) * 55 + 20});
        s->setRotation(float(i * 17 % 360));
        s->setColor({255, uint8_t(i % 256), 200});
        scene->addChild(s);
    }
    for (int i = 0; i < 50; ++i) {
        auto* l = eng::Label::createWithTTF("Level " + std::to_string(i + 1), d.defaultFontPath(), 28);
        l->setPosition({320, float(i) * 22 + 11});
        scene->addChild(l);
    }
    d.runWithScene(scene);
    d.tick(0);
}

void frames(benchmark::State& state, eng::SdlRenderDevice& dev) {
    auto& d = eng::Director::instance();
    d.render(dev);  // first frame uploads
    // Taken after the warm-up frame, so the counter covers just the textures made inside the timed
    // loop.
    const uint64_t created = dev.texturesCreated();
    for (auto _ : state) {
        // No tick between passes: each one draws the same scene state.
        d.render(dev);
        eng::Image px;
        dev.readPixels(px);  // waits for the frame to be finished
        benchmark::DoNotOptimize(px.rgba.data());
    }
    // A total over the whole run, not per frame; 0 means the loop created no textures.
    state.counters["uploads"] = double(dev.texturesCreated() - created);
    state.counters["drawCalls"] = double(dev.drawCalls());
}

void BM_OffscreenFrame(benchmark::State& state) {
    buildScene();
    // Static, so repeated calls keep the device and the textures it holds.
    static auto dev = eng::SdlRenderDevice::createOffscreen(640, 1136);
    frames(state, *dev);
}
BENCHMARK(BM_OffscreenFrame)->Unit(benchmark::kMillisecond);

void BM_WindowFrame(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no DISPLAY");
        // After the skip this loop runs zero passes.
        for (auto _ : state) {}
        return;
    }
    // Does nothing if the offscreen benchmark ran first; builds the scene when a filter selects
    // this one alone.
    buildScene();
    static SDL_Window* window = SDL_CreateWindow("Vantaro bench", 0, 0, 640, 1136, 0);
    // A failed window leaves dev null, so the check below covers both failures, on later calls
    // too.
    static auto dev = window ? eng::SdlRenderDevice::createForWindow(window) : nullptr;
    if (!dev) {
        state.SkipWithError("no window renderer");
        for (auto _ : state) {}
        return;
    }
    frames(state, *dev);
}
BENCHMARK(BM_WindowFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
