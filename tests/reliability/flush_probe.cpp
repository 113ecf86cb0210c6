// flush_probe: how long the game's own frames wait on the disk. This plays the moments that write
// the most (the first launch, the start of the platform services, a stored ad-configuration
// answer, levels won with the autopilot) on a store on the real disk, and sums per frame the time
// the game's thread spends in fsync calls (each commit makes two: the file and its folder), and
// counts the syncs made on the store's writer thread instead.
//
//   flush_probe [--levels 20] [--assets DIR] [--data-parent DIR] [--writer on|off]
//
// --writer on (the default) runs the store as the game does, with its writer thread; off writes
// in the game's thread, as a build without the thread would.
//
// The counting is done by this program's own fsync() and rename(), which the store's calls bind
// to: a measuring tool only, nothing of the kind is in the game.
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Pilot.h"
#include "app/Director.h"
#include "base/Clock.h"
#include "base/Log.h"
#include "base/Random.h"
#include "gameplay/Play_area.h"
#include "headless/HeadlessRunner.h"
#include "net/HttpClient.h"
#include "platform/AdConfig.h"
#include "sdl/Offscreen.h"
#include "launch/AppDelegate.h"
#include "shell/GameState.h"
#include "storage/FileLookup.h"
#include "storage/PreferenceStore.h"

namespace {

struct FrameDisk {
    int flushes = 0;     ///< renames of the store's temporary file over the store
    int syncs = 0;       ///< on the game's thread
    double syncMs = 0;
    int writerSyncs = 0;  ///< on the store's writer thread
};
std::thread::id gGameThread;

bool gCounting = false;
std::map<int64_t, FrameDisk>* gFrames = nullptr;  // virtual time of the frame -> its disk work

FrameDisk& thisFrame() { return (*gFrames)[eng::WallClock::nowMs()]; }

}  // namespace

extern "C" int fsync(int fd) {
    auto t0 = std::chrono::steady_clock::now();
    int r = int(::syscall(SYS_fsync, fd));
    if (gCounting && gFrames) {
        FrameDisk& f = thisFrame();
        if (std::this_thread::get_id() != gGameThread) {
            ++f.writerSyncs;
            return r;
        }
        ++f.syncs;
        f.syncMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    return r;
}

extern "C" int rename(const char* from, const char* to) {
    int r = int(::syscall(SYS_renameat, AT_FDCWD, from, AT_FDCWD, to));
    if (gCounting && gFrames && r == 0) ++thisFrame().flushes;
    return r;
}

namespace {

struct Phase {
    std::string name;
    std::map<int64_t, FrameDisk> frames;
};

void report(const std::vector<Phase>& phases) {
    std::printf("| moment | frames that wrote | commits | most in one frame | game thread's disk time, worst frame | all | syncs on the writer thread |\n"
                "|---|---:|---:|---:|---:|---:|---:|\n");
    for (const Phase& p : phases) {
        int flushes = 0, most = 0, writer = 0;
        double worst = 0, all = 0;
        for (const auto& [t, f] : p.frames) {
            flushes += f.flushes;
            most = std::max(most, f.flushes);
            worst = std::max(worst, f.syncMs);
            all += f.syncMs;
            writer += f.writerSyncs;
        }
        std::printf("| %s | %zu | %d | %d | %.2f ms | %.2f ms | %d |\n", p.name.c_str(), p.frames.size(), flushes, most,
                    worst, all, writer);
    }
}

}  // namespace

int main(int argc, char** argv) {
    int levels = 20;
    bool writerThread = true;
    std::string assets = VANTARO_SOAK_ASSETS;
    std::string parent = std::filesystem::current_path().string();
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string opt = argv[i], v = argv[i + 1];
        if (opt == "--levels") std::from_chars(v.data(), v.data() + v.size(), levels);
        else if (opt == "--assets") assets = v;
        else if (opt == "--data-parent") parent = v;
        else if (opt == "--writer") writerThread = v != "off";
    }
    gGameThread = std::this_thread::get_id();
    eng::Log::setEcho(false);
    eng::Random::seed(1);
    const std::string data = parent + "/flush-probe-" + std::to_string(::getpid());
    std::filesystem::create_directories(data);
    eng::FileLookup::instance().setRoot(assets);
    eng::FileLookup::instance().setDataDir(data);
    eng::PreferenceStore::instance().open(data + "/preferences.json");
    if (writerThread) eng::PreferenceStore::instance().startBackgroundWriter();
    eng::HeadlessRunner runner(1798000000000);
    eng::Director::instance().setFrameSize({640, 1136});
    eng::installSdlCodecs();
    eng::installOffscreenCapture();

    std::vector<Phase> phases;
    auto begin = [&](const char* name) {
        phases.push_back({name, {}});
        gFrames = &phases.back().frames;
    };
    gCounting = true;

    begin("first launch (store seeded)");
    AppDelegate app;
    app.initContextAttributes();
    if (!app.didFinishLaunching()) return 1;
    runner.frame();

    begin("splash to main screen (services start, stored ad configuration)");
    autopilot::Pilot pilot(runner, nullptr, autopilot::PilotSettings{});
    pilot.idle(360);

    begin("an ad-configuration answer taken in");
    eng::HttpResponse answer;
    answer.ok = true;
    answer.status = 200;
    answer.body = R"({"status": 1, "ads": {"adTimer": "60",
        "intertialAdSequence": [{"ad_name": "ADMOB"}, {"ad_name": "UNITY"}, {"ad_name": "APPLOVIN"}],
        "bannerAdSequence": [{"ad_name": "ADMOB"}, {"ad_name": "APPLOVIN"}],
        "rewardedAdSequence": [{"ad_name": "UNITY"}, {"ad_name": "ADMOB"}]}})";
    runner.frame();
    AdConfig::handleResponse(answer);
    runner.frame();

    begin("levels played and won (coins, results, progress)");
    for (int level = 1; level <= levels; ++level) {
        eng::Random::seed(1000003u + uint32_t(level));
        isPoppupOpen = false;
        Which_Level = level;
        eng::Scene* scene = Play_area::createScene();
        auto* area = dynamic_cast<Play_area*>(scene->children().front());
        eng::Director::instance().replaceScene(scene);
        pilot.play(area, level);
        pilot.idle(120);  // the result popup's own timers and writes
        eng::Log::takeLines();
    }
    gCounting = false;
    gFrames = nullptr;

    report(phases);
    eng::Director::instance().reset();
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    return 0;
}
