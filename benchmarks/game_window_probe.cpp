// The game in its window, as `vantaro` opens it: prints one line the moment its first picture is
// on the screen, runs FRAMES frames, then prints the intervals between its presents.
//   game_window_probe ASSET_ROOT DATA_DIR FRAMES
// Needs a display (Xvfb will do).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/FrameStats.h"
#include "base/Log.h"
#include "base/Random.h"
#include "sdl/DesktopRunner.h"
#include "launch/AppDelegate.h"
#include "storage/FileLookup.h"
#include "storage/PreferenceStore.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: game_window_probe ASSET_ROOT DATA_DIR FRAMES\n");
        return 2;
    }
    // As vantaro's main starts the window.
    eng::Log::setEcho(false);
    eng::Random::seed(1);
    auto& files = eng::FileLookup::instance();
    files.setRoot(argv[1]);
    files.setDataDir(argv[2]);
    auto& store = eng::PreferenceStore::instance();
    store.open((std::filesystem::path(argv[2]) / "preferences.json").string());
    store.startBackgroundWriter();
    AppDelegate app;
    eng::DesktopOptions opts;
    opts.maxFrames = std::max(1, std::atoi(argv[3]));
    opts.onFirstPresent = [] {
        std::printf("{\"first_picture\": true}\n");
        std::fflush(stdout);
    };
    opts.onExit = [](const std::vector<float>& intervals, bool vsync) {
        std::vector<float> ms;
        double max = 0;
        // The first second is the splash settling (fonts, sound): pacing is judged after it.
        for (size_t i = intervals.size() > 120 ? 60 : 0; i < intervals.size(); ++i) {
            ms.push_back(intervals[i] * 1000.0f);
            max = std::max(max, double(ms.back()));
        }
        const auto s = eng::FrameStats::summarise(ms, ms.size(), max);
        std::printf("{\"intervals\": %llu, \"p50_ms\": %.2f, \"p99_ms\": %.2f, \"max_ms\": %.2f, \"vsync\": %s}\n",
                    static_cast<unsigned long long>(s.frames), s.p50, s.p99, s.max, vsync ? "true" : "false");
        std::fflush(stdout);
    };
    return eng::runDesktop(app, opts);
}
