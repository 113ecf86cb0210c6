// Whole runs of the game as separate processes: the autopilot's simulation speed headless, and
// peak resident memory of a play session and of the game with all its art loaded.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <vector>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "BenchWorld.h"
#include "storage/FileLookup.h"
#include "storage/PropertyList.h"

namespace {

namespace fs = std::filesystem;

fs::path freshDir(const std::string& name) {
    const fs::path dir = fs::path(bench::dataDir()) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

/// The autopilot plays levels 1..state.range(0) headless, as the game's own touches; game
/// seconds of play summed over its levels per second of wall-clock time (the launch and the
/// splash it waits through count as wall time, not as play).
void BM_AutopilotSimulation(benchmark::State& state) {
#ifdef VANTARO_BENCH_AUTOPILOT
    const std::string last = std::to_string(state.range(0));
    for (auto _ : state) {
        bench::ChildRun run = bench::runChild({VANTARO_BENCH_AUTOPILOT, "--assets", bench::assetRoot(), "--seed", "1",
                                               "--levels", "1-" + last, "--json"});
        double gameSeconds = 0;
        int levels = 0, won = 0;
        std::istringstream lines(run.output);
        for (std::string line; std::getline(lines, line);) {
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (!j.is_object() || !j.contains("level")) continue;
            ++levels;
            if (j.value("won", false)) ++won;
            gameSeconds += j.value("seconds", 0.0);
        }
        // Status 1 only says a level was lost; the speed stands.
        if ((run.status != 0 && run.status != 1) || levels == 0 || gameSeconds <= 0) {
            state.SkipWithError("the autopilot run failed");
            break;
        }
        state.SetIterationTime(run.wallSeconds);
        state.counters["levels"] = levels;
        state.counters["won"] = won;
        state.counters["game_s"] = gameSeconds;
        state.counters["speedup"] = gameSeconds / run.wallSeconds;
        state.counters["peak_MB"] = run.peakMB;
    }
#else
    state.SkipWithError("the autopilot is not in this build");
    for (auto _ : state) {}
#endif
}
BENCHMARK(BM_AutopilotSimulation)->ArgName("levels")->Arg(119)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

/// What a figure runs: this build on its atlases, this build on the same art as one file
/// an image, or the game as it stood before atlases came, built from the repository's history by
/// tools/bench.sh (VANTARO_BENCH_BEFORE_ATLASES: that build's folder).
enum class Art { Atlases, OneFileAnImage, BeforeAtlases };

struct Game {
    std::string binary, root;
    std::string missing;  // why it cannot run, when it cannot
};

Game gameFor(Art art) {
    switch (art) {
        case Art::Atlases: return {VANTARO_BENCH_GAME, bench::assetRoot(), ""};
        case Art::OneFileAnImage: {
            const std::string& loose = bench::looseAssetRoot();
            return {VANTARO_BENCH_GAME, loose, loose.empty() ? "no loose renders beside the asset root" : ""};
        }
        case Art::BeforeAtlases: break;
    }
    const char* dir = std::getenv("VANTARO_BENCH_BEFORE_ATLASES");
    if (!dir || !*dir) return {"", "", "no build of the game before atlases (tools/bench.sh makes one)"};
    const fs::path build(dir);
    if (!fs::exists(build / "app" / "vantaro") || !fs::exists(build / "assets"))
        return {"", "", "the build of the game before atlases is incomplete: " + build.string()};
    return {(build / "app" / "vantaro").string(), (build / "assets").string(), ""};
}

/// False, with the benchmark skipped and why, when the game cannot run.
bool canRun(benchmark::State& state, const Game& game) {
    if (game.missing.empty()) return true;
    state.SkipWithError(game.missing.c_str());
    for (auto _ : state) {}
    return false;
}

/// Real play: the autopilot's recorded win of level 119 replayed in a fresh launch, every frame
/// drawn (replay_probe). Frame figures are the medians over three runs of each run's
/// percentiles and maximum; draw calls are the most any field frame made.
/// state.range(0): 1 = the built asset root (atlases), 0 = the same art as one file an image.
void BM_RealPlayReplay(benchmark::State& state) {
    const Game game = gameFor(state.range(0) ? Art::Atlases : Art::OneFileAnImage);
    if (!canRun(state, game)) return;
    const std::string& root = game.root;
    std::vector<double> p50, p99, p999, max, first, opening;
    nlohmann::json last;
    for (auto _ : state) {
        for (int rep = 0; rep < (state.range(0) ? 3 : 1); ++rep) {
            const fs::path dir = freshDir("replay");
            bench::ChildRun run = bench::runChild(
                {VANTARO_BENCH_REPLAY_PROBE, root, dir.string(), VANTARO_BENCH_SCRIPTS "/level119_autopilot.vts"});
            auto j = nlohmann::json::parse(run.output, nullptr, false);
            if (run.status != 0 || !j.is_object()) {
                state.SkipWithError("the replay failed");
                return;
            }
            p50.push_back(j["p50_us"]);
            p99.push_back(j["p99_us"]);
            p999.push_back(j["p999_us"]);
            max.push_back(j["max_us"]);
            first.push_back(j["first_frame_us"]);
            opening.push_back(j.value("opening_max_us", 0.0));
            last = j;
            state.SetIterationTime(run.wallSeconds);
            state.counters["peak_MB"] = run.peakMB;
        }
    }
    state.counters["frames"] = double(last.value("frames", 0));
    state.counters["p50_us"] = bench::median(p50);
    state.counters["p99_us"] = bench::median(p99);
    state.counters["p999_us"] = bench::median(p999);
    state.counters["max_us"] = bench::median(max);
    state.counters["first_frame_us"] = bench::median(first);
    state.counters["opening_max_us"] = bench::median(opening);
    state.counters["draw_calls"] = double(last.value("max_draw_calls", 0));
    state.counters["quads"] = double(last.value("quads_then", 0));
    state.counters["popup_draw_calls"] = double(last.value("popup_draw_calls", 0));
    state.counters["landed"] = double(last.value("landed", 0));
    state.counters["result_popup"] = last.value("result_popup", false) ? 1 : 0;
    if (!last.value("result_popup", false)) state.SkipWithError("the replay did not reach the result popup: record it again");
}
BENCHMARK(BM_RealPlayReplay)->ArgName("atlas")->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// A peak resident set moves by a few hundred kB from run to run (where the heap's holes fall):
// each memory figure is the median of this many runs.
constexpr int kMemoryRuns = 3;

/// The game headless on its asset root, each run in a fresh data folder with the script made for
/// it, kMemoryRuns times: the last run (the first that failed, if one did) and the median peak.
bench::ChildRun peakOfRuns(const std::string& folder, const Game& game,
                           const std::function<std::string(const std::string&)>& scriptFor, double& medianPeakMB) {
    std::vector<double> peaks;
    bench::ChildRun run;
    for (int rep = 0; rep < kMemoryRuns; ++rep) {
        const fs::path dir = freshDir(folder);
        run = bench::runChild({game.binary, "--headless", "--assets", game.root, "--data-dir", dir.string(), "--seed",
                               "1", "--epoch-ms", "1798000000000", "--script", "-"},
                              scriptFor(dir.string()));
        if (run.status != 0) break;
        peaks.push_back(run.peakMB);
    }
    medianPeakMB = bench::median(peaks);
    return run;
}

/// The headless driver through launch, the main screen, a map and two of the busiest levels,
/// drawing a picture every ten seconds.
void BM_PeakMemory_PlaySession(benchmark::State& state, Art art) {
    std::ifstream in(VANTARO_BENCH_SCRIPTS "/play_session.vts");
    std::stringstream text;
    text << in.rdbuf();
    const Game game = gameFor(art);
    if (!canRun(state, game)) return;
    for (auto _ : state) {
        double peak = 0;
        const bench::ChildRun run = peakOfRuns("session", game, [&](const std::string& dir) {
            std::string script = text.str();
            for (size_t at; (at = script.find("@DATA@")) != std::string::npos;) script.replace(at, 6, dir);
            return script;
        }, peak);
        if (run.status != 0) {
            state.SkipWithError("the play session script failed");
            break;
        }
        state.SetIterationTime(run.wallSeconds);
        state.counters["peak_MB"] = peak;
        state.counters["floor_MB"] = run.floorMB;
    }
}
BENCHMARK_CAPTURE(BM_PeakMemory_PlaySession, atlases, Art::Atlases)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_PeakMemory_PlaySession, one_file_an_image, Art::OneFileAnImage)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_PeakMemory_PlaySession, before_atlases, Art::BeforeAtlases)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

/// The whole game in one session, as a player who sees everything would: every screen, the
/// shop, the wheel with a spin and the coin shop, a level on every background with its pause
/// popup, and a crash's result; a picture of each so its art is decoded and drawn.
std::string wholeGameScript(const std::string& dir) {
    std::string s = "wait 3.5\nscreenshot " + dir + "/main.png\n";
    auto shot = [&](const std::string& name) { s += "wait 1\nscreenshot " + dir + "/" + name + ".png\n"; };
    s += "tap 550 90\nwait 8\n";  // the wheel, spun once
    shot("wheel");
    s += "back\nwait 1\n";
    for (const char* screen : {"Shop_Screen", "Coin_Shop_Screen"}) {
        s += std::string("goto ") + screen + "\n";
        shot(screen);
        s += "back\nwait 1\n";
    }
    for (const char* screen : {"Loading_Screen", "Level_Map", "Level_Map1"}) {
        s += std::string("goto ") + screen + "\n";
        shot(screen);
    }
    // One level for each background of the level file.
    auto path = eng::FileLookup::instance().resolve("LevelInfo.plist");
    eng::PlistValue file = path ? eng::loadPlistFile(*path) : eng::PlistValue();
    std::set<int> backgrounds;
    for (int level = 1; level <= bench::levels().count; ++level) {
        const int bg = file["Level_info_" + std::to_string(level)]["BG_INT"].asInt();
        if (!backgrounds.insert(bg).second) continue;
        s += "play " + std::to_string(level) + "\nwait 12\n";
        shot("level-" + std::to_string(level));
        s += "tap 50 1085\n";  // the pause popup
        shot("pause-" + std::to_string(level));
        s += "tap 50 1085\nwait 60\n";  // on until the planes nobody steers have crashed
        shot("result-" + std::to_string(level));
    }
    return s;
}

void BM_PeakMemory_WholeGame(benchmark::State& state, Art art) {
    bench::launchGame();
    const Game game = gameFor(art);
    if (!canRun(state, game)) return;
    for (auto _ : state) {
        double peak = 0;
        const bench::ChildRun run = peakOfRuns("whole-game", game, wholeGameScript, peak);
        if (run.status != 0) {
            state.SkipWithError("the whole-game script failed");
            break;
        }
        state.SetIterationTime(run.wallSeconds);
        state.counters["peak_MB"] = peak;
        state.counters["floor_MB"] = run.floorMB;
    }
}
BENCHMARK_CAPTURE(BM_PeakMemory_WholeGame, atlases, Art::Atlases)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_PeakMemory_WholeGame, one_file_an_image, Art::OneFileAnImage)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_PeakMemory_WholeGame, before_atlases, Art::BeforeAtlases)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

/// What the measure of a child's memory cannot see below: a child that does nothing.
void BM_PeakMemory_Floor(benchmark::State& state) {
    for (auto _ : state) {
        bench::ChildRun run = bench::runChild({"/bin/true"});
        state.SetIterationTime(run.wallSeconds);
        state.counters["peak_MB"] = run.peakMB;
    }
}
BENCHMARK(BM_PeakMemory_Floor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PeakMemory_AllArt(benchmark::State& state) {
    for (auto _ : state) {
        const fs::path dir = freshDir("all-art");
        bench::ChildRun run = bench::runChild({VANTARO_BENCH_ART_PROBE, bench::assetRoot(), dir.string()});
        auto j = nlohmann::json::parse(run.output, nullptr, false);
        if (run.status != 0 || !j.is_object()) {
            state.SkipWithError("the art probe failed");
            break;
        }
        state.SetIterationTime(run.wallSeconds);
        state.counters["peak_MB"] = run.peakMB;
        state.counters["images"] = j.value("images", 0);
        state.counters["uploaded"] = j.value("uploaded", 0);
        state.counters["fonts"] = j.value("fonts", 0);
        state.counters["sounds"] = j.value("decodedSounds", 0);
    }
}
BENCHMARK(BM_PeakMemory_AllArt)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
