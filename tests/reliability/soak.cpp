// vantaro_soak: one process, many levels. The autopilot plays level after level along the route
// (1..119, then round again) on a store on disk, reading the resident memory after each level.
// Every 25 levels it leaves play for an empty scene, where the engine's live objects are counted
// (the same number every time, or something is kept that should have gone), and then goes by the
// main screen and the map as a player would.
//
//   vantaro_soak [--levels 500] [--warmup 119] [--max-growth-mb 4] [--assets DIR] [--seed N]
//                [--report FILE.md]
//
// Exit status 1 when resident memory grew by more than --max-growth-mb from the end of the
// warm-up to the end (0 turns the check off: sanitizer builds hold freed memory on purpose), or
// when the live objects in the empty scene were not the same at every visit.
// docs/soak.md is a report it wrote.
#include <algorithm>
#include <charconv>
#include <climits>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "Pilot.h"
#include "app/Director.h"
#include "base/Log.h"
#include "base/Object.h"
#include "base/Random.h"
#include "gameplay/Play_area.h"
#include "headless/HeadlessRunner.h"
#include "screens/Level_Map.h"
#include "screens/Main_Scrren.h"
#include "sdl/Offscreen.h"
#include "launch/AppDelegate.h"
#include "shell/GameState.h"
#include "shell/StateTable.h"
#include "storage/FileLookup.h"
#include "storage/PreferenceStore.h"

namespace {

constexpr int kRouteLength = 119;

struct Args {
    int levels = 500;
    int warmup = kRouteLength;
    double maxGrowthMb = 4;
    uint32_t seed = 1;
    std::string assets;
    std::string report;
};

template <class T>
bool number(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

bool parseArgs(int argc, char** argv, Args& a) {
    for (int i = 1; i < argc; ++i) {
        std::string opt = argv[i];
        if (i + 1 >= argc) return false;
        std::string v = argv[++i];
        if (opt == "--levels") { if (!number(v, a.levels) || a.levels < 1) return false; }
        else if (opt == "--warmup") { if (!number(v, a.warmup) || a.warmup < 0) return false; }
        else if (opt == "--max-growth-mb") { if (!number(v, a.maxGrowthMb) || a.maxGrowthMb < 0) return false; }
        else if (opt == "--seed") { if (!number(v, a.seed)) return false; }
        else if (opt == "--assets") a.assets = v;
        else if (opt == "--report") a.report = v;
        else return false;
    }
    return a.warmup < a.levels;
}

// Resident memory of this process, in kB.
long residentKb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

double mb(long kb) { return double(kb) / 1024.0; }

struct Sample {
    int played = 0, level = 0;
    bool won = false;
    long rssKb = 0;
    int64_t objects = 0;
};

}  // namespace

int main(int argc, char** argv) {
    Args args;
    if (!parseArgs(argc, argv, args)) {
        std::cerr << "usage: vantaro_soak [--levels N] [--warmup N] [--max-growth-mb MB] [--assets DIR] [--seed N]"
                     " [--report FILE]\n       (--warmup must be below --levels)\n";
        return 2;
    }
    if (args.assets.empty()) args.assets = VANTARO_SOAK_ASSETS;
    const auto started = std::chrono::steady_clock::now();

    // The launch the driver makes, with the store in a fresh folder on disk.
    eng::Log::setEcho(false);
    eng::Random::seed(args.seed);
    char pattern[] = "/tmp/vantaro-soak-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) {
        std::cerr << "vantaro_soak: cannot make a data folder\n";
        return 1;
    }
    const std::string data = made;
    resetGameState();  // the state a new process starts with
    eng::FileLookup::instance().setRoot(args.assets);
    eng::FileLookup::instance().setDataDir(data);
    eng::PreferenceStore::instance().open(data + "/preferences.json");
    eng::HeadlessRunner runner(1798000000000);
    auto& director = eng::Director::instance();
    director.setFrameSize({640, 1136});
    eng::installSdlCodecs();
    eng::installOffscreenCapture();
    AppDelegate app;
    app.initContextAttributes();
    if (!app.didFinishLaunching()) {
        std::cerr << "vantaro_soak: the game failed to launch\n";
        return 1;
    }
    autopilot::Pilot pilot(runner, nullptr, autopilot::PilotSettings{});
    pilot.idle(360);  // splash, then the main screen with the platform services up

    const long startRss = residentKb();
    const int64_t startObjects = eng::Object::liveCount();
    std::vector<Sample> samples;
    std::vector<std::pair<int, int64_t>> between;  // levels played -> live objects in the empty scene
    int won = 0;
    double playedSeconds = 0;

    for (int i = 0; i < args.levels; ++i) {
        const int level = 1 + i % kRouteLength;
        // Every 25 levels the way a player goes between them: the main screen and the map.
        if (i > 0 && i % 25 == 0) {
            // Long enough for an advert shown at the result to end.
            director.replaceScene(eng::Scene::create());
            pilot.idle(420);
            between.emplace_back(i, eng::Object::liveCount());
            director.replaceScene(Main_Scrren::createScene());
            pilot.idle(180);
            director.replaceScene(Level_Map::createScene());
            pilot.idle(120);
        }
        eng::Random::seed(args.seed * 1000003u + uint32_t(level));
        isPoppupOpen = false;
        isReviewRunning = false;
        Which_Level = level;
        eng::Scene* scene = Play_area::createScene();
        auto* area = scene->children().empty() ? nullptr : dynamic_cast<Play_area*>(scene->children().front());
        if (!area) {
            std::cerr << "vantaro_soak: level " << level << ": no play area was built\n";
            return 1;
        }
        director.replaceScene(scene);
        autopilot::LevelOutcome o = pilot.play(area, level);
        eng::Log::takeLines();
        playedSeconds += o.seconds;
        won += o.won;

        Sample s;
        s.played = i + 1;
        s.level = level;
        s.won = o.won;
        s.rssKb = residentKb();
        s.objects = eng::Object::liveCount();
        samples.push_back(s);
    }

    const long endRss = residentKb();
    const Sample& warm = samples[size_t(args.warmup > 0 ? args.warmup - 1 : 0)];
    const long warmRss = args.warmup > 0 ? warm.rssKb : startRss;
    long maxAfterWarm = 0;
    for (size_t i = size_t(args.warmup); i < samples.size(); ++i) maxAfterWarm = std::max(maxAfterWarm, samples[i].rssKb);
    const double growth = mb(endRss - warmRss);
    const double realSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    std::ostringstream out;
    char line[256];
    out << "| levels played | resident memory | live engine objects | levels won so far |\n"
           "|---:|---:|---:|---:|\n";
    std::snprintf(line, sizeof line, "| 0 (main screen after the launch) | %.1f MB | %lld | |\n", mb(startRss),
                  static_cast<long long>(startObjects));
    out << line;
    int wonSoFar = 0;
    for (const Sample& s : samples) {
        wonSoFar += s.won;
        if (s.played % 50 == 0 || s.played == args.warmup || s.played == int(samples.size())) {
            std::snprintf(line, sizeof line, "| %d%s | %.1f MB | %lld | %d |\n", s.played,
                          s.played == args.warmup ? " (end of warm-up)" : "", mb(s.rssKb),
                          static_cast<long long>(s.objects), wonSoFar);
            out << line;
        }
    }
    std::snprintf(line, sizeof line,
                  "\nLevels played: %d (won %d), %.0f s of play in %.1f s of real time.\n"
                  "Resident memory: %.1f MB after the launch, %.1f MB after the warm-up (%d levels), "
                  "%.1f MB at the end, at most %.1f MB after the warm-up.\n",
                  args.levels, won, playedSeconds, realSeconds, mb(startRss), mb(warmRss), args.warmup, mb(endRss),
                  mb(maxAfterWarm));
    out << line;
    std::snprintf(line, sizeof line, "Growth after the warm-up: %+.2f MB (allowed %s).\n", growth,
                  args.maxGrowthMb > 0 ? (std::to_string(args.maxGrowthMb).substr(0, 4) + " MB").c_str() : "not checked");
    out << line;
    int64_t lo = INT64_MAX, hi = INT64_MIN;
    for (const auto& [played, n] : between) lo = std::min(lo, n), hi = std::max(hi, n);
    const bool objectsFlat = between.empty() || lo == hi;
    if (between.empty()) {
        out << "Live engine objects between levels: not counted (fewer than 26 levels).\n";
    } else if (objectsFlat) {
        std::snprintf(line, sizeof line, "Live engine objects between levels (empty scene, %zu visits): %lld every time.\n",
                      between.size(), static_cast<long long>(lo));
        out << line;
    } else {
        out << "Live engine objects between levels differ:";
        for (const auto& [played, n] : between) out << " " << n << " after " << played;
        out << "\n";
    }

    std::cout << out.str();
    if (!args.report.empty()) std::ofstream(args.report) << out.str();

    director.reset();
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    bool ok = objectsFlat && (args.maxGrowthMb <= 0 || growth <= args.maxGrowthMb);
    return ok ? 0 : 1;
}
