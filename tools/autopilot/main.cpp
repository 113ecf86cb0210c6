// vantaro_autopilot: launches the game headless and plays levels with the pilot, one line of
// report a level. Exit status 0 when every level played was won, 1 when one was not, 2 for bad
// arguments.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Pilot.h"
#include "Recorder.h"
#include "app/Director.h"
#include "base/Log.h"
#include "base/Random.h"
#include "gameplay/Play_area.h"
#include "headless/HeadlessRunner.h"
#include "sdl/Offscreen.h"
#include "launch/AppDelegate.h"
#include "shell/GameState.h"
#include "storage/FileLookup.h"
#include "storage/PreferenceStore.h"

namespace {

// Upper bound for parseLevels and the end of the list parseArgs fills in when no level is named.
// The usage text spells out 1-119 by hand, so a change here has to be made there too.
constexpr int kLastLevel = 119;

// An option that is not given leaves its field at the value set here. Two empty strings carry
// meaning for main: no assets path sends it to defaultAssets, and no record path means the run is
// not recorded.
struct Args {
    std::vector<int> levels;
    uint32_t seed = 1;
    int64_t epochMs = 1798000000000;
    std::string assets;
    std::string record;
    bool json = false;
    autopilot::PilotSettings pilot;
};

const char* kUsage =
    "usage: vantaro_autopilot [--levels LIST] [--seed N] [--assets DIR] [--json] [--verbose|--trace]\n"
    "                         [--finger-step POINTS] [--time-limit SECONDS] [--epoch-ms MS]\n"
    "                         [--fast-forward]\n"
    "                         [--record FILE.vts]\n"
    "  LIST: level numbers and ranges, e.g. 1-119 or 1,7,20-24 (default 1-119)\n"
    "  --record writes the run of one level as a driver script that replays it\n"
    "  --fast-forward turns double speed on through stretches with no plane on the screen\n";

// Succeeds only when the whole text is one number that fits T. from_chars skips no blanks, takes
// no plus sign and reports overflow through ec, so 12x, an empty string and 4294967296 for the
// 32-bit seed are all refused.
template <class T>
bool number(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

bool parseLevels(const std::string& text, std::vector<int>& out) {
    std::set<int> seen;
    size_t at = 0;
    // The loop also runs when at equals the size, so the empty piece after a trailing comma is
    // still parsed and refused: "1,7," fails instead of passing as 1,7.
    while (at <= text.size()) {
        size_t comma = text.find(',', at);
        std::string part = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        // Only the first dash splits the piece. -5 then has an empty left side and 1-2-3 leaves
        // 2-3 on the right, and number refuses both.
        size_t dash = part.find('-');
        int lo = 0, hi = 0;
        if (dash == std::string::npos) {
            if (!number(part, lo)) return false;
            hi = lo;
        } else if (!number(part.substr(0, dash), lo) || !number(part.substr(dash + 1), hi)) {
            return false;
        }
        if (lo < 1 || hi > kLastLevel || lo > hi) return false;
        // Levels keep the order in which the text first names them, and a repeat within it is
        // dropped: 3,1-4 gives 3, 1, 2, 4.
        for (int l = lo; l <= hi; ++l)
            if (seen.insert(l).second) out.push_back(l);
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    return !out.empty();
}

bool parseArgs(int argc, char** argv, Args& a, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string opt = argv[i];
        // Steps i past the value it takes, so the option loop does not read that argument again as
        // an option.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = opt + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (opt == "--json") a.json = true;
        else if (opt == "--verbose") a.pilot.verbose = true;
        else if (opt == "--trace") a.pilot.verbose = a.pilot.everyFrame = true;
        else if (opt == "--fast-forward") a.pilot.fastForward = true;
        else if (opt == "--levels") {
            // The comma expression stores the message first and then yields false as the return
            // value; the options below use the same form.
            if (!value(v) || !parseLevels(v, a.levels)) return error = "bad --levels '" + v + "'", false;
        } else if (opt == "--seed") {
            if (!value(v) || !number(v, a.seed)) return error = "bad --seed '" + v + "'", false;
        } else if (opt == "--epoch-ms") {
            if (!value(v) || !number(v, a.epochMs)) return error = "bad --epoch-ms '" + v + "'", false;
        } else if (opt == "--assets") {
            if (!value(a.assets)) return false;
        } else if (opt == "--record") {
            if (!value(a.record)) return false;

        } else if (opt == "--finger-step") {
            if (!value(v) || !number(v, a.pilot.fingerStep) || a.pilot.fingerStep < 5 || a.pilot.fingerStep > 50)
                return error = "bad --finger-step '" + v + "' (5 to 50 points a frame)", false;
        } else if (opt == "--time-limit") {
            if (!value(v) || !number(v, a.pilot.timeLimit) || a.pilot.timeLimit <= 0)
                return error = "bad --time-limit '" + v + "'", false;
        } else {
            error = "unknown option '" + opt + "'";
            return false;
        }
    }
    // Done after the loop, so a given list replaces the default instead of adding to it. It also
    // means that --record without --levels meets 119 levels in the next test and is refused.
    if (a.levels.empty())
        for (int l = 1; l <= kLastLevel; ++l) a.levels.push_back(l);
    if (!a.record.empty() && a.levels.size() != 1) {
        error = "--record takes one level";
        return false;
    }
    return true;
}

std::string defaultAssets(const char* argv0) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path exe = fs::weakly_canonical(fs::path(argv0), ec).parent_path();
    // For /x/build/bin/tool this tries /x/build/bin/assets, /x/build/assets and /x/assets, and
    // takes the first that holds the level file. With none found the last one is returned anyway,
    // so the result is a guess and not a promise that the folder exists.
    for (fs::path p : {exe / "assets", exe.parent_path() / "assets", exe.parent_path().parent_path() / "assets"})
        if (fs::exists(p / "data" / "LevelInfo.plist", ec)) return p.string();
    return (exe.parent_path().parent_path() / "assets").string();
}

}  // namespace

int main(int argc, char** argv) {
    Args args;
    std::string error;
    if (!parseArgs(argc, argv, args, error)) {
        std::cerr << "vantaro_autopilot: " << error << '\n' << kUsage;
        return 2;
    }
    if (args.assets.empty()) args.assets = defaultAssets(argv[0]);

    // The launch the driver makes: same seed, clock, screen and a fresh data folder.
    eng::Log::setEcho(false);
    eng::Random::seed(args.seed);
    // mkdtemp writes the final name into this array, so it has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/vantaro-autopilot-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) {
        std::cerr << "vantaro_autopilot: cannot make a data folder\n";
        return 1;
    }
    const std::string data = made;
    // The asset root, the data folder and the preferences are set before the app object launches,
    // so the launch works with this run's folders.
    eng::FileLookup::instance().setRoot(args.assets);
    eng::FileLookup::instance().setDataDir(data);
    eng::PreferenceStore::instance().open(data + "/preferences.json");
    eng::HeadlessRunner runner(args.epochMs);
    eng::Director::instance().setFrameSize({640, 1136});
    // Real text sizes and pictures, as the driver has them.
    eng::installSdlCodecs();
    eng::installOffscreenCapture();
    AppDelegate app;
    app.initContextAttributes();
    if (!app.didFinishLaunching()) {
        std::cerr << "vantaro_autopilot: the game failed to launch\n";
        return 1;
    }

    autopilot::Recorder recorder;
    const bool recording = !args.record.empty();
    // The pilot gets a null recorder when nothing is to be recorded. Runner and recorder are
    // locals of main declared before it, so they outlive it.
    autopilot::Pilot pilot(runner, recording ? &recorder : nullptr, args.pilot);
    // Past the splash screen, so the platform services are up as in a player's game.
    pilot.idle(360);

    int won = 0;
    double total = 0;
    std::vector<int> lost;
    // Outside a recording, level 7 with seed 1 starts from 1000003 + 7 = 1000010, whether it is
    // played alone or after others. The product is unsigned and wraps for large seeds.
    for (int level : args.levels) {
        // Every level on the same footing whatever was played before it (a recorded run is a
        // fresh launch already and must stay replayable as it is).
        if (!recording) eng::Random::seed(args.seed * 1000003u + uint32_t(level));
        // These globals carry over from one level to the next, so they are set again before each
        // scene is built. createScene takes no argument; the level number goes in through
        // Which_Level.
        isPoppupOpen = false;
        isReviewRunning = false;
        Which_Level = level;
        eng::Scene* scene = Play_area::createScene();
        // The play area is expected as the scene's first child. An empty scene or a child of
        // another type gives null, which ends the whole run.
        auto* area = scene->children().empty() ? nullptr : dynamic_cast<Play_area*>(scene->children().front());
        if (!area) {
            std::cerr << "vantaro_autopilot: level " << level << ": no play area was built\n";
            return 1;
        }
        eng::Director::instance().replaceScene(scene);
        // Written before the pilot plays, so the script starts the level ahead of the moves
        // recorded for it.
        if (recording) recorder.command("play " + std::to_string(level));
        autopilot::LevelOutcome o = pilot.play(area, level);
        eng::Log::takeLines();
        total += o.seconds;
        if (o.won) ++won;
        else lost.push_back(level);
        // One object a line, flushed at once, so a reader can follow a long run. The mean is
        // rounded to two decimals (2.346 becomes 2.35) and the near-miss time to one.
        if (args.json) {
            nlohmann::json j = {{"level", o.level},   {"won", o.won},     {"seconds", o.seconds},
                                {"landed", o.landed}, {"planes", o.total}, {"lines", o.lines},
                                {"parked", o.holds},  {"note", o.note},
                                {"peak_on_screen", o.peakOnScreen},
                                {"mean_on_screen", std::round(o.meanOnScreen * 100) / 100},
                                {"near_miss_seconds", std::round(o.nearMissSeconds * 10) / 10}};
            std::cout << j.dump() << std::endl;
        } else {
            std::printf("level %3d  %-4s  %6.1f s  %2d / %-2d planes  %2d lines  %2d parked%s%s\n", o.level,
                        o.won ? "won" : "LOST", o.seconds, o.landed, o.total, o.lines, o.holds,
                        o.note.empty() ? "" : "  ", o.note.c_str());
            std::fflush(stdout);
        }
    }
    // The summary is left out in JSON mode, so the report there stays one object a line.
    if (!args.json) {
        std::printf("won %d of %zu levels in %.0f s of play", won, args.levels.size(), total);
        if (!lost.empty()) {
            std::printf("; not won:");
            for (int l : lost) std::printf(" %d", l);
        }
        std::printf("\n");
    }
    // The script is written whether the level was won or lost; a failed write gives status 1 even
    // after a win.
    if (recording && !recorder.write(args.record)) {
        std::cerr << "vantaro_autopilot: cannot write " << args.record << '\n';
        return 1;
    }
    // With an error code passed in, a folder that cannot be removed does not throw and does not
    // change the exit status.
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    return lost.empty() ? 0 : 1;
}
