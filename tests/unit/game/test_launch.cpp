/*
 * Runs the game's launch against a real preference store in a temporary directory and checks what
 * it leaves behind in the global game state, the store, the director and the audio volumes. A test
 * usually puts entries into the store, flushes them, clears the globals and launches again, so
 * that what it then reads must have come out of the store. The cases separate a first launch,
 * which seeds defaults, from a later one, a half-seeded one and one whose store is damaged or
 * unreadable. Two parameterised tables cover the mapping of window sizes onto the canvas and the
 * spin countdown that ran out, or did not, while the game was closed.
 */
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <variant>

#include "GameFixture.h"
#include "base/Log.h"
#include "launch/AppDelegate.h"
#include "shell/ScreenMetrics.h"

using Value = eng::PreferenceStore::Value;

namespace {

// One row: a window size in pixels and the metrics expected from it. The canvas is 640 by 1136;
// the axis with room to spare grows, and the layer offset is half of that growth.
struct MetricsCase {
    float w, h;
    bool wide;
    float viewW, viewH, layerX, layerY, background, topDiff;
};

class ScreenMetricsTable : public ::testing::TestWithParam<MetricsCase> {};

// Sizes are compared with a tolerance because the table holds rounded values, while the wide flag
// and the top difference must match exactly. For 1080x2340 the height becomes 640 * 2340 / 1080 =
// 1386.67, the layer moves up by (1386.67 - 1136) / 2 = 125.33 and the background scales by
// 1386.67 / 1136 = 1.2207.
TEST_P(ScreenMetricsTable, MapsTheWindowOntoTheCanvas) {
    const MetricsCase& c = GetParam();
    ScreenMetrics m = computeScreenMetrics({c.w, c.h});
    EXPECT_EQ(m.wide, c.wide);
    EXPECT_NEAR(m.viewResolution.width, c.viewW, 0.01);
    EXPECT_NEAR(m.viewResolution.height, c.viewH, 0.01);
    EXPECT_NEAR(m.gameLayerX, c.layerX, 0.01);
    EXPECT_NEAR(m.gameLayerY, c.layerY, 0.01);
    EXPECT_NEAR(m.backgroundScale, c.background, 0.0001);
    EXPECT_EQ(m.longDeviceYDiff, c.topDiff);
}

// A wide row works on the other axis: 1536x2048 keeps the height at 1136 and widens to 852, so the
// layer shifts by (852 - 640) / 2 = 106 and the background scales by 852 / 640 = 1.33125.
INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenMetricsTable,
    ::testing::Values(
        // Aspect 0.5625, just below the canvas's 0.5634: tall layout, a sliver of extra height.
        MetricsCase{1080, 1920, false, 640, 1137.78f, 0, 0.89f, 1.0016f, 0},
        MetricsCase{1080, 2340, false, 640, 1386.67f, 0, 125.33f, 1.2207f, 45},
        MetricsCase{1536, 2048, true, 852, 1136, 106, 0, 1.33125f, 0},
        // The canvas's own proportions count as tall, with nothing to offset.
        MetricsCase{640, 1136, false, 640, 1136, 0, 0, 1, 0},
        MetricsCase{1280, 2272, false, 640, 1136, 0, 0, 1, 0},
        // Exactly 1181 points high is not yet a long device; one more is.
        MetricsCase{640, 1181, false, 640, 1181, 0, 22.5f, 1181.0f / 1136, 0},
        MetricsCase{640, 1182, false, 640, 1182, 0, 23, 1182.0f / 1136, 45},
        // A landscape window is just very wide.
        MetricsCase{2048, 1536, true, 1514.67f, 1136, 437.33f, 0, 2.36667f, 0},
        // No usable window: the canvas unchanged.
        MetricsCase{0, 0, false, 640, 1136, 0, 0, 1, 0}));

class Launch : public GameFixture {
protected:
    // The delegate lives only as long as this call, so tests check the globals and singletons it
    // leaves behind. A failed ASSERT_TRUE here returns from the helper, not from the test that
    // called it.
    void launch(float w = 640, float h = 1136) {
        // The frame size has to be in place before the launch, which derives the screen metrics
        // from it.
        eng::Director::instance().setFrameSize({w, h});
        AppDelegate app;
        app.initContextAttributes();
        ASSERT_TRUE(app.didFinishLaunching());
    }
    // An absent key fails the test but still returns a default Value instead of throwing from
    // at(). The caller's std::get then throws if that default, or a stored entry, holds another
    // type, so the type is checked along with the value.
    Value stored(const std::string& key) {
        EXPECT_TRUE(store().has(key)) << key;
        return store().all().count(key) ? store().all().at(key) : Value{};
    }
};

TEST_F(Launch, FixesTheScreenMetricsAndTheDirectorsVisibleArea) {
    launch(1080, 2340);
    EXPECT_EQ(screenSize, eng::Size(640, 1136));
    EXPECT_EQ(CurscreenSize, eng::Size(1080, 2340));
    EXPECT_NEAR(ViewResolutionSize.height, 1386.67, 0.01);
    EXPECT_NEAR(GameLayerPositionY, 125.33, 0.01);
    EXPECT_EQ(LongdeviceScaleYDiff, 45);
    auto& d = eng::Director::instance();
    EXPECT_EQ(d.viewName(), "spinedemo");
    EXPECT_DOUBLE_EQ(d.animationInterval(), 1.0 / 60);
    EXPECT_NEAR(d.visibleSize().width, 640, 0.01);
    EXPECT_NEAR(d.visibleSize().height, 1386.67, 0.01);
    EXPECT_EQ(d.contextAttrs().depth, 24);
    EXPECT_EQ(d.contextAttrs().stencil, 8);

    // Both resets keep the first launch's 640-wide metrics from passing as the result of the
    // second, which has a wide window.
    resetGameState();
    eng::Director::instance().reset();
    launch(1536, 2048);
    EXPECT_NEAR(d.visibleSize().width, 852, 0.01);
    EXPECT_NEAR(d.visibleSize().height, 1136, 0.01);
    EXPECT_NEAR(GameLayerPositionX, 106, 0.01);
}

// The whole store is compared, so a key too many fails as surely as one missing. Variant equality
// also compares the held type: 1, true and 1.0f are three different values here.
TEST_F(Launch, FirstLaunchSeedsExactlyTheDefaults) {
    launch();
    std::map<std::string, Value> want = {
        {"AdScaleRatio", 1.0f},
        {"isGameLaunchFirstTime", true},
        {"isMusicOn", true},
        {"isSoundOn", true},
        {"isReviewCancle", 0},
        {"Level_Number", 1},
        {"Total_Score", 0},
        {"Coin_Total", 0},
        {"Level_Change", false},
        {"Level_Change_Level_Number", 1},
        {"Diff_Level", 0.0f},
        {"avalableNoOfChanceToViewVideoForSpin", 7},
        {"isSpinEnable", true},
        {"Plane_1", 1},
        {"Plane_2", 7},
        {"Plane_3", 13},
    };
    // The eighteen shop entries are booleans, true just for planes 1, 7 and 13, the same three
    // that Plane_1 to Plane_3 select.
    for (int i = 1; i <= 18; ++i) want["Plane_Shop_" + std::to_string(i)] = (i == 1 || i == 7 || i == 13);
    EXPECT_EQ(store().all(), want);
    // Every key reached the disk, types included.
    reopenStore();
    EXPECT_EQ(store().all(), want);

    EXPECT_TRUE(isSpinEnable);
    EXPECT_FALSE(isSpinTimerStart);
    EXPECT_EQ(avalableNoOfChanceToViewVideoForSpin, 7);
    EXPECT_EQ(Which_Level, 1);
    EXPECT_EQ(Shop_Hint_Int[1], 1);
    EXPECT_EQ(Shop_Hint_Int[2], 7);
    EXPECT_EQ(Shop_Hint_Int[3], 13);
}

TEST_F(Launch, LaterLaunchKeepsProgressAndRewritesTheLaunchKeys) {
    launch();
    store().setInt("Coin_Total", 40);
    store().setInt("Total_Score", 1234);
    store().setInt("Level_Number", 12);
    store().setFloat("Diff_Level", 310.5f);
    store().setInt("Plane_2", 9);
    store().setBool("Plane_Shop_9", true);
    store().setFloat("AdScaleRatio", 0.8f);
    store().setInt("Level_Change_Level_Number", 57);
    store().setBool("isSoundOn", false);
    store().flush();
    // Reopening and clearing the globals makes the second launch depend on what was flushed to
    // disk, not on values left in memory.
    reopenStore();
    resetGameState();
    eng::Director::instance().reset();

    launch();
    EXPECT_EQ(std::get<float>(stored("AdScaleRatio")), 1.0f);
    EXPECT_EQ(std::get<int>(stored("Level_Change_Level_Number")), 1);
    EXPECT_EQ(std::get<int>(stored("Coin_Total")), 40);
    EXPECT_EQ(std::get<bool>(stored("Plane_Shop_9")), true);
    EXPECT_EQ(Coin_Total, 40);
    EXPECT_EQ(Total_Score, 1234);
    EXPECT_EQ(Which_Level, 12);
    EXPECT_FLOAT_EQ(Diff_Level, 310.5f);
    EXPECT_EQ(Shop_Hint_Int[2], 9);
    EXPECT_TRUE(isMusicOn);
    EXPECT_FALSE(isSoundOn);
    // Music is on and gets 0.6; sound was stored as off, so effects stay at 0.
    EXPECT_FLOAT_EQ(eng::Audio::instance().musicVolume(), 0.6f);
    EXPECT_FLOAT_EQ(eng::Audio::instance().effectsVolume(), 0.0f);
}

// A mark that is present and false means the store was never set up, so even coins and levels are
// replaced by the defaults. This differs from a missing or unreadable mark, where progress
// protects the store.
TEST_F(Launch, AMissingFirstLaunchMarkSeedsAgain) {
    store().setInt("Coin_Total", 99);
    store().setInt("Level_Number", 30);
    store().setBool("Plane_Shop_2", true);
    store().setBool("isGameLaunchFirstTime", false);
    store().flush();
    launch();
    EXPECT_EQ(Coin_Total, 0);
    EXPECT_EQ(Which_Level, 1);
    EXPECT_EQ(std::get<bool>(stored("Plane_Shop_2")), false);
    EXPECT_EQ(std::get<bool>(stored("isGameLaunchFirstTime")), true);
}

TEST_F(Launch, AStoreWithProgressButNoReadableMarkIsNotSeededOver) {
    // The mark was lost (removed, or an entry the store could not read), the progress was not.
    struct Case {
        const char* what;
        const char* key;
        Value progress;
    };
    // Each entry alone is enough to count as progress. The last one holds the coins as text, and
    // must stay text in the store.
    const Case cases[] = {
        {"coins", "Coin_Total", 777},
        {"a score", "Total_Score", 1},
        {"a level past the first", "Level_Number", 40},
        {"a bought plane", "Plane_Shop_4", true},
        {"coins stored as text", "Coin_Total", std::string("777")},
    };
    for (const bool unreadable : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (unreadable ? ", mark unreadable" : ", mark missing"));
            // The pointer difference is the case's index, so each combination gets its own file,
            // such as kept-1-3.json for the bought plane with an unreadable mark.
            store().open(dir.file("kept-" + std::to_string(unreadable) + "-" + std::to_string(&c - cases) + ".json"));
            // Picks the setter that matches the held type, so that the entry is stored with that
            // type. A float would fall through and store nothing; a new case with one needs its
            // own branch.
            std::visit([&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, int>) store().setInt(c.key, v);
                else if constexpr (std::is_same_v<T, bool>) store().setBool(c.key, v);
                else if constexpr (std::is_same_v<T, std::string>) store().setString(c.key, v);
            }, c.progress);
            store().setBool("isMusicOn", false);
            // Text where a boolean belongs makes the mark present but unreadable.
            if (unreadable) store().setString("isGameLaunchFirstTime", "perhaps");
            store().flush();
            // Discards the lines logged so far, so that the count below covers this launch alone.
            eng::Log::takeLines();
            resetGameState();
            launch();
            EXPECT_EQ(store().all().at(c.key), c.progress) << "kept as it was";
            EXPECT_EQ(std::get<bool>(stored("isMusicOn")), false);
            EXPECT_FALSE(isMusicOn);
            EXPECT_EQ(std::get<bool>(stored("isGameLaunchFirstTime")), true);
            // The values it lacked are there now.
            EXPECT_EQ(std::get<int>(stored("avalableNoOfChanceToViewVideoForSpin")), 7);
            EXPECT_EQ(std::get<bool>(stored("Plane_Shop_7")), true);
            int mentions = 0;
            // The comparison adds 1 for each line containing the phrase; exactly one is wanted, so
            // a repeated notice fails too.
            for (const auto& l : eng::Log::takeLines()) mentions += l.find("not a first launch") != std::string::npos;
            EXPECT_EQ(mentions, 1);
        }
    }
    // The last case run stored the coins as the text "777", so this also shows that such an entry
    // is read as a number.
    EXPECT_EQ(Coin_Total, 777);

    // Without progress a store that lost its mark is a first launch: seeded whole, silently.
    store().open(dir.file("no-progress.json"));
    // Zero coins, level 1 and a starter plane are what a fresh seeding gives as well, so none of
    // them counts as progress. The music setting of false is what tells the outcomes apart:
    // seeding turns it back to true, while completing the store would have kept it.
    store().setInt("Coin_Total", 0);
    store().setInt("Level_Number", 1);
    store().setBool("Plane_Shop_7", true);  // a starter, given to every player
    store().setBool("isMusicOn", false);
    store().flush();
    eng::Log::takeLines();
    resetGameState();
    launch();
    EXPECT_EQ(std::get<bool>(stored("isMusicOn")), true);
    EXPECT_EQ(std::get<bool>(stored("isGameLaunchFirstTime")), true);
    for (const auto& l : eng::Log::takeLines()) EXPECT_EQ(l.find("first launch"), std::string::npos) << l;
}

// With the mark already true, launch fills in the missing keys and leaves the present ones alone.
TEST_F(Launch, APartlySeededStoreIsCompletedKeepingWhatItHas) {
    // An older build flushed the first-launch flag first and was cut short a few keys later.
    store().setBool("isGameLaunchFirstTime", true);
    store().setBool("isMusicOn", false);  // the player's own choice since then
    store().setInt("Coin_Total", 40);
    store().setBool("Plane_Shop_2", true);
    store().flush();
    eng::Log::takeLines();
    // Taken after the flush, so the difference measured below belongs to the launch alone.
    const uint64_t commits = store().commitsSubmitted();
    launch();
    EXPECT_EQ(store().commitsSubmitted(), commits + 1);  // the whole launch is one commit
    reopenStore();
    EXPECT_EQ(std::get<bool>(stored("isMusicOn")), false);
    EXPECT_EQ(std::get<int>(stored("Coin_Total")), 40);
    EXPECT_EQ(std::get<bool>(stored("Plane_Shop_2")), true);
    // The rest is there now: sound, spins, the starter planes, the other shop entries.
    EXPECT_EQ(std::get<bool>(stored("isSoundOn")), true);
    EXPECT_EQ(std::get<bool>(stored("isSpinEnable")), true);
    EXPECT_EQ(std::get<int>(stored("avalableNoOfChanceToViewVideoForSpin")), 7);
    EXPECT_EQ(std::get<int>(stored("Plane_3")), 13);
    EXPECT_EQ(std::get<bool>(stored("Plane_Shop_13")), true);
    EXPECT_EQ(std::get<bool>(stored("Plane_Shop_18")), false);
    EXPECT_EQ(std::get<int>(stored("Level_Number")), 1);
    int mentions = 0;
    // Taking the lines also empties the log for the second launch, which must add no such line.
    for (const auto& l : eng::Log::takeLines()) mentions += l.find("only partly set up") != std::string::npos;
    EXPECT_EQ(mentions, 1);

    // A complete store launches without adding anything or saying so.
    launch();
    for (const auto& l : eng::Log::takeLines()) EXPECT_EQ(l.find("partly"), std::string::npos) << l;
}

TEST_F(Launch, AStoreThatCannotBeReadIsNeverSeededOver) {
    // Something the game cannot read sits where the store should be (here a FIFO, which a plain
    // open would wait on for ever): the game plays on in memory and leaves it alone.
    ASSERT_EQ(mkfifo(storePath().c_str(), 0644), 0);
    eng::Log::takeLines();
    reopenStore();
    launch();
    EXPECT_TRUE(store().memoryOnly());
    EXPECT_TRUE(isMusicOn);  // a playable first-launch state, in memory
    EXPECT_EQ(Which_Level, 1);
    struct stat st {};
    // lstat looks at the entry itself without opening it, so the check cannot block on the FIFO,
    // and it would notice a regular file or a link put in its place.
    ASSERT_EQ(lstat(storePath().c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    int mentions = 0;
    for (const auto& l : eng::Log::takeLines()) mentions += l.find(storePath()) != std::string::npos;
    EXPECT_EQ(mentions, 1);
    // Catches a temporary or backup file left next to the FIFO; the directory may hold nothing but
    // the entry made above.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename(), "preferences.json") << "nothing written beside it";
}

// With Level_Change on, neither the stored level 120 nor the stored choice 88 is taken up: the
// game starts at 1 and the choice is rewritten to 1.
TEST_F(Launch, FreeChoiceModeStartsAtLevelOne) {
    launch();
    store().setBool("Level_Change", true);
    store().setInt("Level_Number", 120);
    store().setInt("Level_Change_Level_Number", 88);
    store().flush();
    resetGameState();
    launch();
    EXPECT_TRUE(Level_Change);
    EXPECT_EQ(Which_Level, 1);
    EXPECT_EQ(std::get<int>(stored("Level_Change_Level_Number")), 1);
}

// Values out of range are replaced in memory: level 0 becomes 1, and planes 99 and 0 fall back to
// the defaults of their own slots, 7 and 13.
TEST_F(Launch, ADamagedStoreStillGivesPlayableState) {
    launch();
    store().setInt("Level_Number", 0);
    store().setInt("Plane_2", 99);
    store().setInt("Plane_3", 0);
    store().flush();
    resetGameState();
    launch();
    EXPECT_EQ(Which_Level, 1);
    EXPECT_EQ(Shop_Hint_Int[2], 7);
    EXPECT_EQ(Shop_Hint_Int[3], 13);
    // What was stored is left for the shop to deal with, not overwritten behind its back.
    EXPECT_EQ(std::get<int>(stored("Plane_2")), 99);
}

// One stored countdown and what launch should make of it. Times are in milliseconds, and
// endFromNow counts from the fixture's clock.
struct ExpiryCase {
    const char* name;
    bool spinEnabled;       // stored "isSpinEnable"
    const char* seconds;    // stored "nextSpinSeconds" (null: absent)
    int64_t endFromNow;     // stored "nextSpinTime" = now + this (unless seconds is null)
    bool wantEnabled, wantRunning;
    bool wantStopped;       // both keys rewritten to "0"
};

// Launch already derives from the test base class, so the parameter comes in through
// WithParamInterface, not through a second fixture base.
class SpinExpiryAtLaunch : public Launch, public ::testing::WithParamInterface<ExpiryCase> {};

TEST_P(SpinExpiryAtLaunch, SettlesTheStoredCountdown) {
    const ExpiryCase& c = GetParam();
    // The first launch seeds the store, so the second one, after the countdown is written, takes
    // the path of a later launch.
    launch();
    store().setBool("isSpinEnable", c.spinEnabled);
    // A null length leaves both countdown keys unwritten. It must be tested before the pointer is
    // made into a string, here and in the comparison below.
    if (c.seconds) {
        store().setString("nextSpinSeconds", c.seconds);
        store().setString("nextSpinTime", std::to_string(now + c.endFromNow));
    }
    store().flush();
    resetGameState();
    launch();
    EXPECT_EQ(isSpinEnable, c.wantEnabled);
    EXPECT_EQ(isSpinTimerStart, c.wantRunning);
    EXPECT_EQ(std::get<bool>(stored("isSpinEnable")), c.wantEnabled);
    // A finished countdown is zeroed in memory and in the store. Otherwise the times are checked
    // just for the well-formed length of an hour, which must be loaded unchanged.
    if (c.wantStopped) {
        EXPECT_EQ(nextSpinSeconds, 0);
        EXPECT_EQ(nextSpinTime, 0);
        EXPECT_EQ(std::get<std::string>(stored("nextSpinSeconds")), "0");
        EXPECT_EQ(std::get<std::string>(stored("nextSpinTime")), "0");
    } else if (c.seconds && std::string(c.seconds) == "3600000") {
        EXPECT_EQ(nextSpinSeconds, 3600000);
        EXPECT_EQ(nextSpinTime, now + c.endFromNow);
    }
}

// The boundary lies at the end time itself: an end equal to now has expired and enables the spin,
// while one millisecond later still runs. The names become part of the test names, so they must be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpinExpiryAtLaunch,
    ::testing::Values(
        ExpiryCase{"EndedWhileClosed", false, "3600000", -60000, true, false, true},
        ExpiryCase{"EndsThisMillisecond", false, "3600000", 0, true, false, true},
        ExpiryCase{"OneMillisecondLeft", false, "3600000", 1, false, true, false},
        ExpiryCase{"StillRunning", false, "3600000", 1800000, false, true, false},
        // A spin already waiting: the countdown is not looked at.
        ExpiryCase{"SpinAlreadyAvailable", true, "3600000", -60000, true, false, false},
        ExpiryCase{"NoCountdown", false, nullptr, 0, false, false, false},
        // A countdown that cannot be right restarts from an hour, with a spin still to wait for.
        ExpiryCase{"GarbledLength", false, "soon", -60000, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The length is one hour but the end lies decades off, further than the countdown could ever
// reach. Launch keeps the length and sets the end to now + 3600000, in the store as well.
TEST_F(Launch, ACountdownThatCannotBeRightRestartsFromItsLength) {
    launch();
    store().setBool("isSpinEnable", false);
    store().setString("nextSpinSeconds", "3600000");
    store().setString("nextSpinTime", "4102444800000");  // 2100
    store().flush();
    eng::Log::takeLines();
    resetGameState();
    launch();
    EXPECT_FALSE(isSpinEnable);
    EXPECT_TRUE(isSpinTimerStart);
    EXPECT_EQ(nextSpinSeconds, 3600000);
    EXPECT_EQ(nextSpinTime, now + 3600000);
    reopenStore();
    EXPECT_EQ(std::get<std::string>(stored("nextSpinSeconds")), "3600000");
    EXPECT_EQ(std::get<std::string>(stored("nextSpinTime")), std::to_string(now + 3600000));
    int mentions = 0;
    for (const auto& l : eng::Log::takeLines()) mentions += l.find("spin countdown") != std::string::npos;
    EXPECT_EQ(mentions, 1);
    // Mended once: the next launch finds an ordinary running countdown.
    resetGameState();
    launch();
    EXPECT_EQ(nextSpinTime, now + 3600000);
    for (const auto& l : eng::Log::takeLines()) EXPECT_EQ(l.find("spin countdown"), std::string::npos) << l;
}

// After returning to the foreground, effects play at 1.0, whereas switching sound on through
// setSoundStatus gives 0.6; music comes back at 0.6.
TEST_F(Launch, BackgroundSilencesAndForegroundRestoresFullEffects) {
    launch();
    AppDelegate app;
    auto& audio = eng::Audio::instance();
    auto& d = eng::Director::instance();
    app.didEnterBackground();
    EXPECT_FALSE(d.isLoopRunning());
    EXPECT_EQ(audio.musicVolume(), 0);
    EXPECT_EQ(audio.effectsVolume(), 0);
    app.willEnterForeground();
    EXPECT_TRUE(d.isLoopRunning());
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.6f);
    EXPECT_FLOAT_EQ(audio.effectsVolume(), 1.0f);

    // With both settings off, coming back to the foreground must not turn anything up.
    app.setMusicStatus(0);
    app.setSoundStatus(0);
    app.didEnterBackground();
    app.willEnterForeground();
    EXPECT_EQ(audio.musicVolume(), 0);
    EXPECT_EQ(audio.effectsVolume(), 0);
}

TEST_F(Launch, SoundSettersStoreTheSettingAndSetTheVolume) {
    launch();
    AppDelegate app;
    // The delegate made inside launch() is gone by now, so the instance must be the one
    // constructed here.
    EXPECT_EQ(AppDelegate::getInstance(), &app);
    app.setMusicStatus(0);
    EXPECT_FALSE(isMusicOn);
    EXPECT_EQ(eng::Audio::instance().musicVolume(), 0);
    // The argument acts as a switch and not as a level: 2.5 still gives the fixed volume 0.6.
    app.setSoundStatus(2.5f);  // any non-zero is on
    EXPECT_TRUE(isSoundOn);
    EXPECT_FLOAT_EQ(eng::Audio::instance().effectsVolume(), 0.6f);
    reopenStore();
    EXPECT_EQ(std::get<bool>(stored("isMusicOn")), false);
    EXPECT_EQ(std::get<bool>(stored("isSoundOn")), true);
}

}  // namespace
