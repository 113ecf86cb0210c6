/*
 * Supplies the Director with SDL-backed services for decoding images, drawing text and capturing
 * the screen without a window. The codec setup installs its objects at once and looks up the
 * default font path a single time, so the asset root has to be known to FileLookup before it runs.
 * The capture setup only registers a factory, and the frame size is read when that factory is
 * called.
 */
#include "Offscreen.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "SdlFontRasterizer.h"
#include "SdlImageCodec.h"
#include "SdlRenderDevice.h"
#include "app/Director.h"
#include "base/Log.h"
#include "storage/FileLookup.h"

namespace eng {

RenderDevice* makeOffscreenDevice(int width, int height) { return SdlRenderDevice::createOffscreen(width, height).release(); }

std::string defaultFontPath() {
    auto& files = FileLookup::instance();
    for (const char* name : {"default.ttf", "Arial Rounded MT Bold", "Fredoka One.ttf"})
        if (auto p = files.resolve(name)) return *p;
    // A missing fonts directory is reported through ec and gives an empty loop instead of an
    // exception. The extension match is case-sensitive, so "A.TTF" is passed over.
    if (!files.root().empty()) {
        std::error_code ec;
        std::vector<std::string> found;
        for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(files.root()) / "fonts", ec))
            if (e.path().extension() == ".ttf") found.push_back(e.path().string());
        if (!found.empty()) {
            std::sort(found.begin(), found.end());  // the same choice on every machine
            return found.front();
        }
    }
    for (const char* p : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                          "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"}) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    ENG_LOG("no font found for labels without one: they stay blank");
    return {};
}

// Must run before SDL video starts, because SDL reads the driver variable only at that point.
void installSdlCodecs() {
    // Headless runs must never open a window or talk to a display.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) setenv("SDL_VIDEODRIVER", "dummy", 1);
    // Process-wide like the Director they serve: labels and textures reach them until exit.
    static SdlImageCodec* codec = new SdlImageCodec();
    static SdlFontRasterizer* fonts = new SdlFontRasterizer();
    auto& d = Director::instance();
    d.setImageCodec(codec);
    d.setFonts(fonts);
    d.setDefaultFontPath(defaultFontPath());
}

void installOffscreenCapture() {
    Director::instance().setOffscreenDeviceFactory([] {
        Size s = Director::instance().frameSize();
        return makeOffscreenDevice(int(s.width), int(s.height));
    });
}

}  // namespace eng
