// The whole game's art in memory at once: the launch, then every image of the asset root drawn
// by the SDL software renderer (decoded and uploaded), a label in every font, and every sound
// decoded by the mixer on a silent device. Prints the process's peak resident memory as JSON.
//   art_memory_probe ASSET_ROOT DATA_DIR [WIDTHxHEIGHT]
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Director.h"
#include "audio/Audio.h"
#include "base/Log.h"
#include "base/Random.h"
#include "headless/HeadlessRunner.h"
#include "scene/Label.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "sdl/Offscreen.h"
#include "sdl/SdlAudioDevice.h"
#include "sdl/SdlRenderDevice.h"
#include "launch/AppDelegate.h"
#include "storage/FileLookup.h"
#include "storage/PreferenceStore.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> filesIn(const fs::path& dir, const std::string& extension) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().extension() == extension) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: art_memory_probe ASSET_ROOT DATA_DIR [WIDTHxHEIGHT]\n");
        return 2;
    }
    int w = 1080, h = 1920;
    if (argc > 3 && std::sscanf(argv[3], "%dx%d", &w, &h) != 2) return 2;
    const fs::path root = argv[1];

    eng::Log::setEcho(false);
    eng::Random::seed(1);
    auto& files = eng::FileLookup::instance();
    files.setRoot(root.string());
    files.setDataDir(argv[2]);
    eng::PreferenceStore::instance().open((fs::path(argv[2]) / "preferences.json").string());
    eng::HeadlessRunner runner(1798000000000);
    auto& director = eng::Director::instance();
    director.setFrameSize({float(w), float(h)});
    eng::installSdlCodecs();
    // Sound as on a machine with an audio device, but silent.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto audio = std::make_unique<eng::SdlAudioDevice>();
    eng::Audio::instance().setDevice(audio.get());
    AppDelegate app;
    app.initContextAttributes();
    if (!app.didFinishLaunching()) return 1;
    runner.frame();

    // Every image and font on one scene, drawn once.
    auto* scene = eng::Scene::create();
    // Files of their own, and the images packed on atlas pages.
    auto images = filesIn(root / "images", ".png");
    if (std::ifstream atlas{root / "images" / "atlas.json"}) {
        const auto j = nlohmann::json::parse(atlas, nullptr, false);
        if (j.is_object() && j.contains("pages"))
            for (const auto& page : j["pages"])
                for (const auto& [name, rect] : page["images"].items()) images.push_back(name);
    }
    for (size_t i = 0; i < images.size(); ++i) {
        auto* s = eng::Sprite::create(images[i]);
        s->setPosition(float(i % 10) * float(w) / 10, float(i / 10) * 60);
        scene->addChild(s);
    }
    const auto fonts = filesIn(root / "fonts", ".ttf");
    for (size_t i = 0; i < fonts.size(); ++i) {
        auto* l = eng::Label::createWithTTF("AIRPORT  119  12 / 30", fonts[i], 40);
        l->setPosition(float(w) / 2, float(i) * 50 + 25);
        scene->addChild(l);
    }
    director.replaceScene(scene);
    runner.frame();
    auto device = eng::SdlRenderDevice::createOffscreen(w, h);
    if (!device) return 1;
    director.render(*device);

    // Effects are decoded whole; the music is streamed, as the game plays it.
    const auto sounds = filesIn(root / "sounds", ".mp3");
    const std::string music = "bg_music.mp3";
    for (const auto& s : sounds)
        if (s != music) eng::Audio::instance().playEffect(s);
    eng::Audio::instance().playMusic(music, true);
    runner.frames(2);

    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("{\"images\": %zu, \"uploaded\": %llu, \"fonts\": %zu, \"sounds\": %zu, \"decodedSounds\": %zu, "
                "\"peakMB\": %.1f}\n",
                images.size(), static_cast<unsigned long long>(device->texturesCreated()), fonts.size(), sounds.size(),
                audio->cachedEffects(), double(usage.ru_maxrss) * 1024.0 / 1e6);
    std::fflush(stdout);
    eng::Audio::instance().stopAllEffects();
    eng::Audio::instance().stopMusic();
    director.releaseDevice(device.get());
    director.reset();
    eng::Audio::instance().setDevice(nullptr);
    return 0;
}
