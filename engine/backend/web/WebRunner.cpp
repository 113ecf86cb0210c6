#include "WebRunner.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "StbFontRasterizer.h"
#include "WebAssetPacks.h"
#include "WebImageCodec.h"
#include "WebAudioDevice.h"
#include "WebGLRenderDevice.h"
#include "WebInput.h"
#include "WebPlatform.h"
#include "app/Director.h"
#include "audio/Audio.h"
#include "base/Log.h"
#include "storage/FileLookup.h"

namespace eng {

namespace {

// Everything the page's callbacks reach lives as long as the page does.
struct WebRun {
    Application* app = nullptr;
    std::string canvas;
    std::unique_ptr<WebGLRenderDevice> device;
    // Devices whose context was lost: textures made on them still name them once.
    std::vector<std::unique_ptr<WebGLRenderDevice>> retired;
    std::unique_ptr<WebInput> input;
    double lastMs = 0;
    WebAssetPacks packs;
    unsigned arrivals = 0;
};

WebRun* run = nullptr;

EM_JS(void, webConsoleLine, (int level, const char* text), {
    var t = UTF8ToString(text);
    if (level >= 2) console.warn(t);
    else if (level === 1) console.info(t);
    else console.debug(t);
});

void toConsole(LogLevel level, const std::string& text) {
    webConsoleLine(level == LogLevel::Warning ? 2 : level == LogLevel::Info ? 1 : 0, text.c_str());
}

void frame() {
    auto& director = Director::instance();
    const double now = emscripten_get_now();
    double dt = (now - run->lastMs) / 1000.0;
    run->lastMs = now;
    if (!director.isLoopRunning() || run->device->lost()) return;
    if (unsigned a = run->packs.arrivals(); a != run->arrivals) {
        run->arrivals = a;
        Audio::instance().filesArrived();
    }
    // A long stall (a slow load, a tab coming back) is not replayed as one huge step.
    director.tick(float(std::clamp(dt, 0.0, 0.1)));
    director.render(*run->device);
}

EM_BOOL onContextLost(int, const void*, void*) {
    ENG_WARN("WebGL: the browser took the context away; drawing waits until it comes back");
    run->device->markLost();
    return EM_TRUE;  // asks the browser to give it back
}

EM_BOOL onContextRestored(int, const void*, void*) {
    auto fresh = run->device->rebuild();
    if (!fresh) {
        ENG_WARN("WebGL: the context came back but cannot be set up again");
        return EM_TRUE;
    }
    ENG_LOG("WebGL: the context is back; images upload again");
    run->retired.push_back(std::move(run->device));
    run->device = std::move(fresh);
    Director::instance().setRenderDevice(run->device.get());
    return EM_TRUE;
}

}  // namespace

void logToConsole() {
    Log::setEchoSink(toConsole);
    Log::setEcho(true);
}

std::string webDefaultFontPath() {
    auto& files = FileLookup::instance();
    for (const char* name : {"default.ttf", "Arial Rounded MT Bold", "Fredoka One.ttf"})
        if (auto p = files.resolve(name)) return *p;
    if (!files.root().empty()) {
        std::error_code ec;
        std::vector<std::string> found;
        for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(files.root()) / "fonts", ec))
            if (e.path().extension() == ".ttf") found.push_back(e.path().string());
        if (!found.empty()) return *std::min_element(found.begin(), found.end());
    }
    ENG_WARN("no font found for labels without one: they stay blank");
    return {};
}

int runWeb(Application& app, const WebOptions& opts) {
    if (run) {
        ENG_WARN("the game is already running on this page");
        return 1;
    }
    run = new WebRun();
    run->app = &app;
    run->canvas = opts.canvas;

    auto& director = Director::instance();
    // Process-wide like the Director they serve: labels and textures reach them until the page goes.
    static WebImageCodec codec;
    static StbFontRasterizer fonts;
    static WebPlatform platform;
    static WebAudioDevice audio;
    director.setImageCodec(&codec);
    FileLookup::instance().setPacks(&run->packs);
    director.setFonts(&fonts);
    director.setDefaultFontPath(webDefaultFontPath());
    director.setPlatform(&platform);
    Audio::instance().setDevice(&audio);
    if (!audio.available()) ENG_WARN("audio: this browser has no Web Audio; the game plays silent");

    app.initContextAttributes();
    run->device = WebGLRenderDevice::create(run->canvas);
    if (!run->device) {
        ENG_WARN("this browser cannot draw the game (no WebGL)");
        return 1;
    }
    director.setRenderDevice(run->device.get());
    int w = 0, h = 0;
    emscripten_get_canvas_element_size(run->canvas.c_str(), &w, &h);
    director.setFrameSize({float(w), float(h)});
    ENG_LOG("canvas %dx%d pixels", w, h);

    run->input = std::make_unique<WebInput>(app, run->canvas);
    if (!run->input->install()) return 1;
    emscripten_set_webglcontextlost_callback(run->canvas.c_str(), nullptr, EM_TRUE, onContextLost);
    emscripten_set_webglcontextrestored_callback(run->canvas.c_str(), nullptr, EM_TRUE, onContextRestored);

    if (!app.didFinishLaunching()) {
        ENG_WARN("the game did not launch");
        return 1;
    }
    // A page opened in a tab the player has not looked at yet starts in the background.
    EmscriptenVisibilityChangeEvent visibility;
    if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS && visibility.hidden)
        run->input->setHidden(true);
    run->lastMs = emscripten_get_now();
    // One frame per animation frame of the browser; main() returns and the page keeps running.
    emscripten_set_main_loop(frame, 0, 0);
    return 0;
}

}  // namespace eng

// The page's "turn your phone upright" notice: shown, the game waits in the background.
extern "C" EMSCRIPTEN_KEEPALIVE void vantaro_sideways(int sideways) {
    if (eng::run && eng::run->input) eng::run->input->setSideways(sideways != 0);
}
