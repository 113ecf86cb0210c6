// Real play: a recorded autopilot run replayed touch for touch in a fresh launch, every frame
// drawn as a phone draws it (the scene walked and its draw list handed to a device that keeps
// nothing), each frame timed from the touches delivered before it to its drawing, on the game
// thread (the store's writer thread syncs files beside it). Prints one JSON
// object: the play frames' percentiles and maximum, the slowest frames ([frame of the level, us, us of it drawing]), the most draw calls a
// field frame made (and a frame with the result popup over the field), and whether the popup showed.
//   replay_probe ASSET_ROOT DATA_DIR SCRIPT [TAIL_SECONDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchWorld.h"
#include "app/Director.h"
#include "base/Log.h"
#include "base/Random.h"
#include "gameplay/Play_area.h"
#include "headless/HeadlessRunner.h"
#include "headless/ScriptReader.h"
#include "sdl/Offscreen.h"
#include "launch/AppDelegate.h"
#include "shell/GameState.h"
#include "storage/FileLookup.h"
#include "storage/PreferenceStore.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Frame {
    double us;
    int index;
    double drawUs;  // of which drawing
};

Play_area* playArea() {
    eng::Scene* scene = eng::Director::instance().runningScene();
    if (!scene || scene->children().empty()) return nullptr;
    return dynamic_cast<Play_area*>(scene->children().front());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: replay_probe ASSET_ROOT DATA_DIR SCRIPT [TAIL_SECONDS]\n");
        return 2;
    }
    const double tail = argc > 4 ? std::atof(argv[4]) : 3.0;
    std::ifstream script(argv[3]);
    if (!script) {
        std::fprintf(stderr, "replay_probe: cannot read %s\n", argv[3]);
        return 1;
    }

    // As `vantaro --headless --seed 1 --epoch-ms 1798000000000 --screen 640x1136` starts, which
    // is how the autopilot records.
    eng::Log::setEcho(false);
    eng::Random::seed(1);
    auto& files = eng::FileLookup::instance();
    files.setRoot(argv[1]);
    files.setDataDir(argv[2]);
    eng::PreferenceStore::instance().open((std::filesystem::path(argv[2]) / "preferences.json").string());
    eng::PreferenceStore::instance().startBackgroundWriter();  // as the game starts it
    eng::HeadlessRunner runner(1798000000000);
    auto& director = eng::Director::instance();
    director.setFrameSize({640, 1136});
    eng::installSdlCodecs();
    AppDelegate app;
    app.initContextAttributes();
    if (!app.didFinishLaunching()) return 1;
    bench::CountingDevice device;

    std::vector<Frame> play;
    // The level opens as the map opens it, through a fade: its first half still shows the screen
    // before while the level's art is made ahead; play is every frame from the level's first.
    constexpr int kFadeHalfFrames = 15;
    int frameIndex = 0, playFrom = -1;
    double openingMax = 0;
    size_t maxDrawCalls = 0, quadsThen = 0, popupDrawCalls = 0;
    double firstPlayFrame = 0;
    Clock::time_point start = Clock::now();
    Clock::time_point fadeDeadline{};
    auto runFrame = [&] {
        // The fade's frames at the window's 60 Hz: work ahead runs beside them (pictures decode on
        // a thread of their own), as it does in a window. The sleep is no part of a frame.
        if (playFrom >= 0 && frameIndex < playFrom + kFadeHalfFrames) {
            if (fadeDeadline == Clock::time_point{}) fadeDeadline = Clock::now();
            fadeDeadline += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(fadeDeadline);
            start = Clock::now();
        }
        // The headless runner lets the store's writer thread finish before each frame, so a
        // replay is the same whenever it is killed; the window never waits for it. That wait is
        // no part of a frame.
        const auto w0 = Clock::now();
        eng::PreferenceStore::instance().waitDurable(60000);
        const auto waited = Clock::now() - w0;
        runner.frame();
        const auto d0 = Clock::now();
        director.render(device);
        const double drawUs = std::chrono::duration<double, std::micro>(Clock::now() - d0).count();
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - start - waited).count();
        if (playFrom >= 0 && frameIndex < playFrom + kFadeHalfFrames - 1) openingMax = std::max(openingMax, us);
        if (playFrom >= 0 && frameIndex == playFrom + kFadeHalfFrames - 1) firstPlayFrame = us;
        if (playFrom >= 0 && frameIndex >= playFrom + kFadeHalfFrames - 1) {
            play.push_back({us, frameIndex, drawUs});
            Play_area* area = playArea();
            if (area && area->resultPopup.open) popupDrawCalls = std::max(popupDrawCalls, device.batches());
            else if (device.batches() > maxDrawCalls) {
                maxDrawCalls = device.batches();
                quadsThen = device.quads();
            }
        }
        ++frameIndex;
        start = Clock::now();  // the touches before the next frame count in it
    };
    std::string line;
    int lineNumber = 0;
    while (std::getline(script, line)) {
        ++lineNumber;
        const eng::ScriptLine parsed = eng::parseScriptLine(line);
        if (!parsed.ok()) {
            std::fprintf(stderr, "replay_probe: line %d: %s\n", lineNumber, parsed.error.c_str());
            return 2;
        }
        if (parsed.empty()) continue;
        const auto& w = parsed.words;
        const std::string& cmd = w[0].text;
        auto num = [&](size_t i) { return i < w.size() ? std::atof(w[i].text.c_str()) : 0.0; };
        const eng::Vec2 at{float(num(1)), float(num(2))};
        if (cmd == "frames") {
            for (int i = int(num(1)); i > 0; --i) runFrame();
        } else if (cmd == "wait") {
            for (int i = int(num(1) * 60 + 0.5); i > 0; --i) runFrame();
        } else if (cmd == "play") {
            Which_Level = int(num(1));
            director.replaceSceneFade(Play_area::createScene(), 0.5f);
            playFrom = frameIndex;
        } else if (cmd == "down") {
            runner.touchDown(at);
        } else if (cmd == "move") {
            runner.touchMove(at);
        } else if (cmd == "up") {
            runner.touchUp(at);
        } else {
            std::fprintf(stderr, "replay_probe: line %d: '%s' is not part of a recording\n", lineNumber, cmd.c_str());
            return 2;
        }
    }
    for (int i = int(tail * 60); i > 0; --i) runFrame();
    Play_area* area = playArea();

    if (play.empty()) {
        std::fprintf(stderr, "replay_probe: the script played no level\n");
        return 1;
    }
    std::vector<float> us;
    for (const Frame& f : play) us.push_back(float(f.us));
    double max = 0;
    for (const Frame& f : play) max = std::max(max, f.us);
    const eng::FrameStats::Summary s = eng::FrameStats::summarise(us, us.size(), max);
    std::sort(play.begin(), play.end(), [](const Frame& a, const Frame& b) { return a.us > b.us; });
    std::string slowest;
    for (size_t i = 0; i < play.size() && i < 5; ++i)
        slowest += (i ? ", " : "") + std::string("[") + std::to_string(play[i].index - playFrom) + ", " +
                   std::to_string(int(play[i].us)) + ", " + std::to_string(int(play[i].drawUs)) + "]";
    std::printf("{\"frames\": %llu, \"p50_us\": %.1f, \"p99_us\": %.1f, \"p999_us\": %.1f, \"max_us\": %.1f, "
                "\"first_frame_us\": %.1f, \"opening_max_us\": %.1f, \"max_draw_calls\": %zu, \"quads_then\": %zu, \"popup_draw_calls\": %zu, "
                "\"result_popup\": %s, "
                "\"landed\": %d, \"slowest\": [%s]}\n",
                static_cast<unsigned long long>(s.frames), s.p50, s.p99, s.p999, s.max, firstPlayFrame, openingMax, maxDrawCalls,
                quadsThen, popupDrawCalls, area && area->resultPopup.open ? "true" : "false", area ? area->landedCount() : -1,
                slowest.c_str());
    director.releaseDevice(&device);
    return 0;
}
