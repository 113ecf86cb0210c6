// What a flush of the preference store costs the frame that makes it: the game writes a key and
// flushes at once, on the main thread. A store the size of the game's (first launch plus a stored
// ad configuration), in a folder on the real disk (VANTARO_BENCH_DIR, default the current one):
//   store_flush_bench [--benchmark_repetitions=5]
// Results and what they mean for a frame: docs/reliability.md.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/Log.h"
#include "storage/PreferenceStore.h"

namespace fs = std::filesystem;

namespace {

std::string benchDir() {
    const char* d = std::getenv("VANTARO_BENCH_DIR");
    fs::path base = d && *d ? fs::path(d) : fs::current_path();
    fs::path dir = base / ("store-flush-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir.string();
}

// The keys a player's store holds after a first launch and a fetched ad configuration.
void fillLikeTheGame(eng::PreferenceStore& s) {
    for (int i = 1; i <= 18; ++i) s.setBool("Plane_Shop_" + std::to_string(i), i == 1 || i == 7 || i == 13);
    for (int i = 1; i <= 3; ++i) s.setInt("Plane_" + std::to_string(i), 1 + 6 * (i - 1));
    for (const char* k : {"isGameLaunchFirstTime", "isMusicOn", "isSoundOn", "isSpinEnable", "Level_Change"})
        s.setBool(k, true);
    for (const char* k : {"Coin_Total", "Total_Score", "Level_Number", "Level_Change_Level_Number", "isReviewCancle",
                          "avalableNoOfChanceToViewVideoForSpin", "AD_SHOW_COUNTER", "bannerAdSequence_counter",
                          "intertialAdSequence_counter", "rewardAdSequence_counter"})
        s.setInt(k, 12);
    s.setFloat("AdScaleRatio", 1.0f);
    s.setFloat("Diff_Level", 0.0f);
    s.setString("nextSpinTime", "1798003600");
    s.setString("nextSpinSeconds", "3600");
    s.setString("bannerAdSequence_1", "APPLOVIN");
    s.setString("intertialAdSequence_1", "UNITY");
    s.setString("intertialAdSequence_2", "APPLOVIN");
    s.setString("rewardAdSequence_1", "UNITY");
    s.setString("rewardAdSequence_2", "APPLOVIN");
}

struct Store {
    std::string dir = benchDir();
    eng::PreferenceStore store;
    Store() {
        eng::Log::setEcho(false);
        store.open(dir + "/preferences.json");
        fillLikeTheGame(store);
        store.flush();
    }
    ~Store() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// The common case: one key changed (a coin picked up, a level won), then flushed.
void FlushOneChangedKey(benchmark::State& state) {
    Store s;
    int coins = 0;
    for (auto _ : state) {
        s.store.setInt("Coin_Total", ++coins);
        benchmark::DoNotOptimize(s.store.flush());
    }
    state.SetLabel(std::to_string(s.store.all().size()) + " keys");
}
BENCHMARK(FlushOneChangedKey)->Unit(benchmark::kMillisecond)->UseRealTime();

// A write of the value already stored flushes nothing.
void FlushUnchanged(benchmark::State& state) {
    Store s;
    for (auto _ : state) {
        s.store.setInt("Coin_Total", 5);
        benchmark::DoNotOptimize(s.store.flush());
    }
}
BENCHMARK(FlushUnchanged)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The part of a flush that is not the disk: turning the store into its file text.
void SerializeOnly(benchmark::State& state) {
    Store s;
    for (auto _ : state) benchmark::DoNotOptimize(eng::PreferenceStore::serialize(s.store.all()));
}
BENCHMARK(SerializeOnly)->Unit(benchmark::kMicrosecond);

// Reading the store at launch.
void OpenAtLaunch(benchmark::State& state) {
    Store s;
    eng::PreferenceStore reader;
    for (auto _ : state) {
        reader.open(s.dir + "/preferences.json");
        benchmark::DoNotOptimize(reader.all().size());
    }
}
BENCHMARK(OpenAtLaunch)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
