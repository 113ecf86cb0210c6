/*
 * Launches the game once in the benchmark process and supplies the helpers the benchmarks measure
 * with. launchGame keeps one runner and one AppDelegate in function statics, and startLevel, and
 * through it buildBusyField, builds on them. buildBusyField fills a level with planes and gives
 * each one a looping path through simulated touches. levels and looseAssetRoot work out their
 * answer on first use and keep it. runChild stands apart: it runs another program under a
 * memory-measuring wrapper and reads its output through a pipe. Setup errors end the process
 * through fail, while runChild reports its own in the returned ChildRun.
 */
#include "BenchWorld.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "app/Director.h"
#include "base/Log.h"
#include "base/Random.h"
#include "gameplay/Play_area.h"
#include "headless/HeadlessRunner.h"
#include "scene/Sprite.h"
#include "sdl/Offscreen.h"
#include "launch/AppDelegate.h"
#include "shell/GameState.h"
#include "storage/FileLookup.h"
#include "storage/PreferenceStore.h"
#include "storage/PropertyList.h"

// Handed to posix_spawn in runChild, so a child sees the same environment as this process.
extern char** environ;

namespace bench {

namespace {

// A fixed start for the virtual clock, so a run does not depend on the time of day it is made.
constexpr int64_t kEpochMs = 1798000000000;

// Ends the process rather than returning an error, so callers carry on without checking.
[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "benchmark setup failed: %s\n", what.c_str());
    std::exit(1);
}

}  // namespace

std::string assetRoot() {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("VANTARO_ASSETS"); env && *env) return env;
    return VANTARO_BENCH_ASSETS;
}

const std::string& dataDir() {
    static const std::string dir = [] {
        // mkdtemp writes the final name into this array, so it must be writable and not a string
        // literal. The result points into the array, hence the copy into a std::string before it
        // goes out of scope.
        char pattern[] = "/tmp/vantaro-bench-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) fail("cannot make a temporary data folder");
        return std::string(made);
    }();
    return dir;
}

eng::HeadlessRunner& launchGame(eng::Size screen) {
    static std::unique_ptr<eng::HeadlessRunner> runner;
    static AppDelegate* app = nullptr;
    // From the second call on, `screen` is ignored: the size of the first call holds for the whole
    // process.
    if (runner) return *runner;
    eng::Log::setEcho(false);
    eng::Random::seed(1);
    auto& files = eng::FileLookup::instance();
    files.setRoot(assetRoot());
    // Checked before the launch, so that an asset folder that was not built gives a message saying
    // what to do.
    if (!files.resolve("LevelInfo.plist")) fail("no built assets under " + assetRoot() + " (build the assets target)");
    files.setDataDir(dataDir());
    eng::PreferenceStore::instance().open(dataDir() + "/preferences.json");

    runner = std::make_unique<eng::HeadlessRunner>(kEpochMs);
    auto& d = eng::Director::instance();
    d.setFrameSize(screen);
    eng::installSdlCodecs();
    app = new AppDelegate();  // lives as long as the process, as the real one does
    app->initContextAttributes();
    if (!app->didFinishLaunching()) fail("the game did not launch");
    runner->frame();
    return *runner;
}

Play_area* startLevel(int level) {
    eng::HeadlessRunner& runner = launchGame();
    // The level number reaches the new scene only through this global, so it has to be set before
    // createScene.
    Which_Level = level;
    auto& d = eng::Director::instance();
    d.replaceScene(Play_area::createScene());
    runner.frame();
    eng::Scene* scene = d.runningScene();
    Play_area* area = nullptr;
    // The area is expected as the scene's first child; another type there gives null and ends in
    // fail below.
    if (scene && !scene->children().empty()) area = dynamic_cast<Play_area*>(scene->children().front());
    if (!area) fail("no Play_area for level " + std::to_string(level));
    return area;
}

// Looks the file up under the root that launchGame sets, and does not launch the game itself, so
// launchGame has to come first.
const LevelChoice& levels() {
    static const LevelChoice choice = [] {
        LevelChoice c;
        auto path = eng::FileLookup::instance().resolve("LevelInfo.plist");
        if (!path) fail("no LevelInfo.plist");
        eng::PlistValue file = eng::loadPlistFile(*path);
        int bestPlanes = -1, bestPlanesObjects = -1, bestNodes = -1;
        // Levels are numbered from 1 without gaps: the first missing number ends the count.
        for (int level = 1;; ++level) {
            const eng::PlistValue& e = file["Level_info_" + std::to_string(level)];
            if (!e.isDict()) break;
            c.count = level;
            const int planes = e["Plane_Total"].asInt();
            const int objects = int(e["Object"].size());
            const int runways = e["Plane"].asInt();
            // Starting from -1 lets level 1 win at once. On a full tie the earlier level stays.
            if (planes > bestPlanes || (planes == bestPlanes && objects > bestPlanesObjects)) {
                bestPlanes = planes;
                bestPlanesObjects = objects;
                c.highestPlaneTotal = level;
            }
            // A runway brings its hint, its target and up to ten guide dots.
            const int nodes = objects + runways * 13;
            if (nodes > bestNodes) {
                bestNodes = nodes;
                c.largest = level;
            }
        }
        if (c.count == 0) fail("the level file has no levels");
        return c;
    }();
    return choice;
}

namespace {

// A drawn loop around each cell's centre: neighbours come within warning distance but stay
// farther apart than the crash rectangles reach (0.7 of a 90-point plane).
constexpr int kColumns = 5, kRows = 6;
// The gap between neighbouring loops is 70 points both ways (110 - 40 across, 160 - 90 up), above
// the 63 (0.7 of 90) at which crash rectangles meet. Changing a cell or loop size must keep that
// margin.
constexpr float kCellW = 110, kCellH = 160, kLeft = 140, kBottom = 170;
constexpr float kLoopW = 40, kLoopH = 90;
constexpr float kFingerStep = 5;  // points per drag event: a finger at 300 points a second

// Cells run row by row: cell 7 is column 2, row 1, so its centre is (360, 330).
eng::Vec2 cellCentre(int cell) { return {kLeft + float(cell % kColumns) * kCellW, kBottom + float(cell / kColumns) * kCellH}; }

/// The finger's k-th position: out from the centre to the loop's corner, then round and round.
eng::Vec2 fingerAt(eng::Vec2 centre, int k) {
    const float hw = kLoopW / 2, hh = kLoopH / 2;
    const eng::Vec2 corner{centre.x - hw, centre.y - hh};
    // About 49.2 points, so k = 9 (45 points) is still on the way out and k = 10 (50 points) is
    // already 0.8 along the first side.
    const float lead = corner.distance(centre);
    float s = float(k) * kFingerStep;
    if (s < lead) return centre + (corner - centre).normalized() * s;
    // What is left is wrapped to one lap of 260 points, then taken off side by side. For k = 20,
    // 100 - 49.2 leaves 50.8; less the first side's 40, the finger is 10.8 up the second.
    s = std::fmod(s - lead, 2 * (kLoopW + kLoopH));
    if (s < kLoopW) return {corner.x + s, corner.y};
    s -= kLoopW;
    if (s < kLoopH) return {corner.x + kLoopW, corner.y + s};
    s -= kLoopH;
    if (s < kLoopW) return {corner.x + kLoopW - s, corner.y + kLoopH};
    s -= kLoopW;
    return {corner.x, corner.y + kLoopH - s};
}

/// Whether a plane of kind k drawing the loop of `cell` would touch its own runway target.
bool loopMeetsTarget(Play_area* area, int k, int cell) {
    eng::Sprite* target = area->view().runwayDots[k][0];
    if (!target) return false;
    const eng::Vec2 c = cellCentre(cell);
    // The loop's rectangle grown by 40 points on every side, to leave room for the plane's own
    // body.
    const eng::Rect loop{c.x - kLoopW / 2 - 40, c.y - kLoopH / 2 - 40, kLoopW + 80, kLoopH + 80};
    return loop.intersects(target->boundingBox());
}

}  // namespace

BusyField buildBusyField(int level, size_t pathPoints) {
    // Restarts the random sequence, so fields built earlier in the process do not shift this one's
    // numbers.
    eng::Random::seed(1);
    // A popup left open by an earlier field (a crash, a finished level) would take the touches.
    isPoppupOpen = false;
    isReviewRunning = false;
    Play_area* area = startLevel(level);
    eng::HeadlessRunner& runner = launchGame();
    BusyField field;
    field.area = area;
    // One plane per cell at most, so a level with more than 30 planes is cut to the grid.
    const int total = std::min(area->planeTotal(), kColumns * kRows);

    // Every plane at once, instead of the spawner's waves.
    field::Field& f = area->field();
    f.stopSpawner();
    for (int n = 1; n <= total; ++n) f.Plane_Create();
    f.stopSpawner();
    area->refresh();

    std::vector<bool> used(size_t(kColumns * kRows), false);
    for (int n = 1; n <= total; ++n) {
        field::Plane& plane = f.plane(n);
        const int k = plane.kind;
        bool drawn = false;
        for (int cell = 0; cell < kColumns * kRows && !drawn; ++cell) {
            // The target depends on the plane's kind, so a cell refused for one plane may still
            // suit a later one.
            if (used[size_t(cell)] || loopMeetsTarget(area, k, cell)) continue;
            const eng::Vec2 centre = cellCentre(cell);
            plane.body->position = centre;
            area->refresh();
            // Cell positions are in the game layer's space, while the runner is given world
            // positions.
            runner.touchDown(area->gameLayer->convertToWorldSpace(centre));
            if (f.selectedPlane() != n) {  // over its runway's hint: not picked here
                // The touch is released before the next cell is tried, and the cell stays unused
                // for other planes.
                runner.touchUp(area->gameLayer->convertToWorldSpace(centre));
                continue;
            }
            eng::Vec2 at = centre;
            // At 5 points a step, the default 900 steps make about 17 laps of the loop.
            for (size_t i = 1; i <= pathPoints; ++i) {
                at = fingerAt(centre, int(i));
                runner.touchMove(area->gameLayer->convertToWorldSpace(at));
            }
            runner.touchUp(area->gameLayer->convertToWorldSpace(at));
            if (plane.state != field::PlaneState::Free || plane.path.size() < pathPoints)
                fail("plane " + std::to_string(n) + " did not keep its drawn path");
            used[size_t(cell)] = true;
            drawn = true;
        }
        if (!drawn) fail("no free cell for plane " + std::to_string(n));
        // Adds what the plane really stored, which may be more than was asked for.
        field.pathPoints += plane.path.size();
        if (eng::Layer* line = area->lineLayer(n)) field.dots += line->childCount();
    }
    field.planes = total;

    f.Cloud_Create();
    f.Cloud_Create();
    f.Coin_Create();
    area->refresh();
    // A few frames so every plane is on its first leg and the warnings are up.
    runner.frames(3);
    if (area->resultPopup.open) fail("the busy field crashed");
    return field;
}

const std::string& looseAssetRoot() {
    static const std::string root = [] {
        namespace fs = std::filesystem;
        const fs::path built = assetRoot();
        // For a root of /b/assets this is /b/assets-work/render.
        const fs::path renders = built.parent_path() / "assets-work" / "render";
        std::error_code ec;
        if (!fs::is_directory(renders, ec)) return std::string();
        const fs::path loose = fs::path(dataDir()) / "loose-assets";
        // A real folder, not a link to the built one, so that only the renders appear in it and
        // the atlas manifest does not.
        fs::create_directories(loose / "images");
        for (const auto& e : fs::directory_iterator(built, ec))
            if (e.path().filename() != "images") fs::create_symlink(e.path(), loose / e.path().filename(), ec);
        for (const auto& e : fs::directory_iterator(renders, ec))
            fs::create_symlink(e.path(), loose / "images" / e.path().filename(), ec);
        return loose.string();
    }();
    return root;
}

// Takes a copy because it sorts. With an even count it gives the upper of the two middle values: 3
// for 1, 2, 3, 4.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

ChildRun runChild(const std::vector<std::string>& command, const std::string& stdinText) {
    ChildRun run;
    static int serial = 0;
    const std::string peakFile = dataDir() + "/peak-" + std::to_string(++serial) + ".txt";
    // The wrapper program comes first, then the file it reports to, then the command it is to run.
    std::vector<std::string> argv{VANTARO_BENCH_PEAK_RSS, peakFile};
    argv.insert(argv.end(), command.begin(), command.end());
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    // The child must not keep the writing end of its own input, or it would never see that input
    // end.
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> args;
    // These pointers lead into the strings of `argv`, which must not change until the spawn is
    // done.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    // While this process held the writing end, the read loop below would never reach the end of
    // the output.
    close(out[1]);
    if (rc != 0) {
        close(in[1]);
        close(out[0]);
        return run;
    }
    // Small scripts fit the pipe: write them whole, then read to the end.
    if (!stdinText.empty() && write(in[1], stdinText.data(), stdinText.size()) < 0) {}
    close(in[1]);
    char buf[4096];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0) {
        run.output.append(buf, size_t(n));
        // Zero means no line seen yet; it stays zero for a child that prints no newline.
        if (run.firstLineSeconds == 0 && run.output.find('\n') != std::string::npos)
            run.firstLineSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    close(out[0]);
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A child killed by a signal gives 128 plus its number, as in a shell: signal 9 becomes 137.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // KiB, the child's own and the floor under it (peak_rss's own size when it forked).
    long childKiB = 0, floorKiB = 0;
    if (FILE* f = std::fopen(peakFile.c_str(), "r")) {
        // Unless both numbers can be read, both figures are reported as 0.
        if (std::fscanf(f, "%ld %ld", &childKiB, &floorKiB) != 2) childKiB = floorKiB = 0;
        std::fclose(f);
    }
    std::remove(peakFile.c_str());
    // From KiB to units of 10^6 bytes: 100000 KiB gives 102.4.
    run.peakMB = double(childKiB) * 1024.0 / 1e6;
    run.floorMB = double(floorKiB) * 1024.0 / 1e6;
    return run;
}

}  // namespace bench
