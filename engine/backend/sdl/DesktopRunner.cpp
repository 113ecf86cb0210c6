#include "DesktopRunner.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>

#include "DesktopInput.h"
#include "FramePacer.h"
#include "Offscreen.h"
#include "SdlAudioDevice.h"
#include "SdlPlatform.h"
#include "SdlRenderDevice.h"
#include "StatsOverlay.h"
#include "app/Director.h"
#include "audio/Audio.h"
#include "base/Log.h"
#include "scene/DesktopKeys.h"

namespace eng {

namespace {

// Without X or Wayland (and no driver asked for by name) there is nothing to open a window on;
// asking SDL anyway only makes its drivers print their own complaints first.
bool mayHaveDisplay() {
    auto set = [](const char* name) { const char* v = std::getenv(name); return v && *v; };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
}

bool hasDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0 &&
           std::strcmp(driver, "evdev") != 0;
}

void applyContextAttributes() {
    const ContextAttributes& a = Director::contextAttrs();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencil);
}

void setIcon(SDL_Window* window, const DesktopOptions& opts) {
    if (!opts.iconPng || opts.iconPngSize == 0) return;
    SDL_RWops* rw = SDL_RWFromConstMem(opts.iconPng, int(opts.iconPngSize));
    SDL_Surface* icon = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!icon) {
        ENG_WARN("window: the icon cannot be read: %s", IMG_GetError());
        return;
    }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

// F11 and Alt+Enter: the desktop's own full screen (no mode change), and back.
void toggleFullscreen(SDL_Window* window) {
    const bool on = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) == 0;
    if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        ENG_WARN("window: cannot go %s: %s", on ? "full screen" : "back to a window", SDL_GetError());
        return;
    }
    logFullscreen(on);
}

// A window bigger than the screen keeps its shape and shrinks to fit.
void fitToDisplay(int& w, int& h) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    if (w <= usable.w && h <= usable.h) return;
    float s = std::min(float(usable.w) / float(w), float(usable.h) / float(h));
    int nw = std::max(1, int(float(w) * s)), nh = std::max(1, int(float(h) * s));
    ENG_LOG("window %dx%d does not fit the %dx%d screen: opening it at %dx%d", w, h, usable.w, usable.h, nw, nh);
    w = nw;
    h = nh;
}

}  // namespace

int runDesktop(Application& app, const DesktopOptions& opts) {
    SDL_SetHint(SDL_HINT_APP_NAME, opts.title.c_str());
    if (!opts.appId.empty()) {
        // Read by SDL's X11 and Wayland drivers when the window opens; a player's own setting wins.
        setenv("SDL_VIDEO_X11_WMCLASS", opts.appId.c_str(), 0);
        setenv("SDL_VIDEO_WAYLAND_WMCLASS", opts.appId.c_str(), 0);
    }
    // Touch and mouse arrive once each: no synthesised copies of one as the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (!mayHaveDisplay() || SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0 || !hasDisplay()) {
        std::fprintf(stderr, "No display found: run `vantaro --headless` (see README)\n");
        SDL_Quit();
        return 1;
    }

    app.initContextAttributes();
    applyContextAttributes();
    int w = std::max(opts.width, 1), h = std::max(opts.height, 1);
    fitToDisplay(w, h);
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    SDL_Window* window =
        SDL_CreateWindow(opts.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    std::unique_ptr<SdlRenderDevice> device;
    if (window) device = SdlRenderDevice::createForWindow(window, opts.vsync);
    if (!device) {
        // The context asked for may not exist on this display: try again with SDL's defaults.
        if (window) SDL_DestroyWindow(window);
        SDL_GL_ResetAttributes();
        window = SDL_CreateWindow(opts.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
        if (window) device = SdlRenderDevice::createForWindow(window, opts.vsync);
    }
    if (!window || !device) {
        std::fprintf(stderr, "cannot open the game window: %s\n", SDL_GetError());
        device.reset();
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }

    auto& director = Director::instance();
    installSdlCodecs();
    setIcon(window, opts);
    SdlPlatform platform;
    platform.setWindow(window);
    director.setPlatform(&platform);
    // The sound device takes about a tenth of a second to open: it opens on its own thread once
    // the first frame is on the screen, and the game is silent until it is ready (Audio hands
    // it the music and volumes chosen meanwhile).
    std::unique_ptr<SdlAudioDevice> audio;
    std::future<std::unique_ptr<SdlAudioDevice>> opening;
    director.setRenderDevice(device.get());
    int outW = 0, outH = 0;
    device->outputSize(outW, outH);
    if (outW <= 0 || outH <= 0) SDL_GetWindowSize(window, &outW, &outH);
    director.setFrameSize({float(outW), float(outH)});

    DesktopInput input(app);
    input.onToggleFullscreen([window] { toggleFullscreen(window); });
    int status = 0;
    if (!app.didFinishLaunching()) {
        ENG_LOG("the game did not launch");
        status = 1;
    } else {
        const Uint64 freq = SDL_GetPerformanceFrequency();
        Uint64 last = SDL_GetPerformanceCounter();
        FramePacer pacer(director.animationInterval(), device->vsync(), freq);
        pacer.onVsyncOff([&] { device->setVsync(false); });
        StatsOverlay overlay(opts.showFps);
        std::vector<float> intervals;
        Uint64 lastPresent = 0;
        bool shown = false;
        bool running = true;
        int frames = 0;
        auto present = [&] {
            overlay.draw(*device);
            device->present();
            const Uint64 t = SDL_GetPerformanceCounter();
            if (lastPresent) intervals.push_back(float(double(t - lastPresent) / double(freq)));
            if (!shown) {
                shown = true;
                if (opts.onFirstPresent) opts.onFirstPresent();
                opening = std::async(std::launch::async, [] { return std::make_unique<SdlAudioDevice>(); });
            }
            lastPresent = t;
            overlay.presented(double(t) / double(freq));
        };
        while (running) {
            int ww = 0, wh = 0, ow = 0, oh = 0;
            SDL_GetWindowSize(window, &ww, &wh);
            device->outputSize(ow, oh);
            Size frame = director.frameSize();
            input.setGeometry(ww, wh, ow, oh, Letterbox::fit(int(frame.width), int(frame.height), ow, oh));
            if (opening.valid() && opening.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
                audio = opening.get();
                Audio::instance().setDevice(audio.get());
            }

            SDL_Event e;
            // A stopped loop (the game in the background) only waits for the next event.
            bool idle = !director.isLoopRunning();
            if (idle && SDL_WaitEventTimeout(&e, 100)) running = input.handle(e);
            while (running && SDL_PollEvent(&e)) {
                if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F3 && !e.key.repeat) {
                    overlay.toggle();
                    continue;
                }
                running = input.handle(e);
            }
            if (!running) break;

            Uint64 now = SDL_GetPerformanceCounter();
            double dt = double(now - last) / double(freq);
            last = now;
            if (!director.isLoopRunning()) {
                // Stopped, the last frame still has to show when the window is uncovered or resized.
                if (input.takeExposed()) {
                    director.render(*device);
                    device->present();
                }
                lastPresent = 0;  // the gap of a stopped loop is no pacing fault
                continue;
            }
            input.takeExposed();
            // A long stall (a dragged window, a slow load) is not replayed as one huge step.
            director.tick(float(std::min(dt, 0.1)));
            director.render(*device);
            pacer.setInterval(director.animationInterval());
            pacer.beforePresent();
            present();
            pacer.afterPresent();
            if (opts.maxFrames > 0 && ++frames >= opts.maxFrames) break;
        }
        if (opts.onExit) opts.onExit(intervals, pacer.vsyncPacing());
        overlay.release(*device);
    }

    // Nothing may reach the window's device or the services on this stack after this.
    if (opening.valid()) audio = opening.get();
    Audio::instance().setDevice(nullptr);
    director.reset();
    director.textures().clear();
    director.releaseDevice(device.get());
    director.setPlatform(nullptr);
    audio.reset();
    device.reset();
    SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}

void showDesktopMessage(const std::string& title, const std::string& text) {
    if (!mayHaveDisplay()) return;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, title.c_str(), text.c_str(), nullptr);
}

}  // namespace eng
