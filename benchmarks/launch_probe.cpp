// A launch of the game from an empty process to its first frame drawn: the headless start of
// `vantaro` (services, screen metrics, SDL codecs, the launch sequence, one frame) and that frame
// drawn by the SDL software renderer. Prints one line the moment the frame is drawn; the
// benchmark that starts it times the line.
//   launch_probe ASSET_ROOT DATA_DIR [WIDTHxHEIGHT]
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Director.h"
#include "base/Log.h"
#include "base/Random.h"
#include "headless/HeadlessRunner.h"
#include "sdl/Offscreen.h"
#include "sdl/SdlRenderDevice.h"
#include "launch/AppDelegate.h"
#include "storage/FileLookup.h"
#include "storage/PreferenceStore.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: launch_probe ASSET_ROOT DATA_DIR [WIDTHxHEIGHT]\n");
        return 2;
    }
    int w = 1080, h = 1920;
    if (argc > 3 && std::sscanf(argv[3], "%dx%d", &w, &h) != 2) return 2;

    // As vantaro's main does before its driver starts.
    eng::Log::setEcho(false);
    eng::Random::seed(1);
    auto& files = eng::FileLookup::instance();
    files.setRoot(argv[1]);
    files.setDataDir(argv[2]);
    eng::PreferenceStore::instance().open((std::filesystem::path(argv[2]) / "preferences.json").string());
    eng::HeadlessRunner runner(1798000000000);
    auto& director = eng::Director::instance();
    director.setFrameSize({float(w), float(h)});
    eng::installSdlCodecs();
    AppDelegate app;
    app.initContextAttributes();
    if (!app.didFinishLaunching()) return 1;
    runner.frame();

    // The first frame, drawn as a window would draw it.
    auto device = eng::SdlRenderDevice::createOffscreen(w, h);
    if (!device) return 1;
    director.render(*device);
    std::printf("{\"drawn\": true, \"textures\": %llu}\n", static_cast<unsigned long long>(device->texturesCreated()));
    std::fflush(stdout);
    director.releaseDevice(device.get());
    return 0;
}
