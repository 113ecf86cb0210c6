// Game services: sign-in, the "BestScore" leaderboard kept in the data folder, and the log lines
// of the service's reports.
#include <filesystem>
#include <array>
#include <fstream>

#include "PlatformFixture.h"
#include "desktop/Leaderboard.h"
#include "platform/PlayServiceBridge.h"
#include "scene/Label.h"

namespace {

using Strings = std::vector<std::string>;

// Drives the game-services bridge through sign-in, score submission, the leaderboard view and the
// service's callbacks. What happened is read from outside: the recorded service calls, the drained
// log lines, the overlay view and the scores kept on disk. Reading the calls or the log also
// empties them, so each expectation covers what happened since the previous read. Submissions and
// views need a frame to run before their reports or nodes can be checked.
class GamesTest : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        games = PlayServiceBridge::getInstance();
        games->initAddons();
        games->loadAddons();
    }
    kits::World& world() { return kits::World::instance(); }
    PlayServiceBridge* games = nullptr;
};

TEST_F(GamesTest, ConnectSignsInOnceAndOnlyWithNetwork) {
    world().networkUp = false;
    games->connect();
    EXPECT_FALSE(world().signedIn);
    world().networkUp = true;
    games->connect();
    EXPECT_TRUE(world().signedIn);
    games->connect();  // the main screen built again while signed in
    // Three connects leave two sign-in requests, so one of them returned without asking the
    // service.
    EXPECT_EQ(calls(), Strings({"games.signin", "games.signin"}));
}

TEST_F(GamesTest, SignedOutSubmitsAnywayAndShowsNothing) {
    Total_Score = 340;
    games->submitLeaderBoardScore();
    games->showAllLeaderboards();
    EXPECT_EQ(calls(), Strings({"games.submit BestScore 340"}));
    // The log holds the bridge's own line but no "submitted" report, which fits the empty score
    // list below.
    EXPECT_EQ(eng::Log::takeLines(), Strings({"BestScore = 340"}));
    frames(2);
    EXPECT_EQ(overlay("LeaderboardView"), nullptr);
    EXPECT_TRUE(kits::desktop::Leaderboard::scores("BestScore").empty());
}

TEST_F(GamesTest, SignedInScoresAreKeptInTheDataFolderAndShownBestFirst) {
    world().signedIn = true;
    Total_Score = 500;
    games->submitLeaderBoardScore();
    frames(1);
    // The first score is the best in all three periods, so each flag is 1.
    EXPECT_EQ(eng::Log::takeLines(), Strings({"BestScore = 500", "on score 500 submitted to leaderboard:BestScore",
                                              "all time hi 1", "weekly hi 1", "daily hi 1"}));
    now += 8LL * 24 * 3600 * 1000;  // a week and a day later, a lower score is this week's best
    // The frame counter moves with the clock at 60 frames a second, 41,472,000 frames for eight
    // days, so the two time sources agree.
    frameCount += 8LL * 24 * 3600 * 60;
    Total_Score = 300;
    games->submitLeaderBoardScore();
    frames(1);
    // 300 is below the all-time 500, hence 0, but that 500 is eight days old and outside both the
    // week and the day, hence 1 and 1.
    EXPECT_EQ(eng::Log::takeLines(), Strings({"BestScore = 300", "on score 300 submitted to leaderboard:BestScore",
                                              "all time hi 0", "weekly hi 1", "daily hi 1"}));
    EXPECT_TRUE(std::filesystem::exists(dir.file("leaderboards.json")));
    auto list = kits::desktop::Leaderboard::scores("BestScore");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].score, 500);

    // Drops the recorded submissions so that the next check sees the show call alone.
    calls();
    games->showAllLeaderboards();
    EXPECT_EQ(calls(), Strings({"games.show BestScore"}));
    frames(1);
    eng::Node* view = overlay("LeaderboardView");
    ASSERT_NE(view, nullptr);
    Strings rows;
    // The view has other children too; the name picks out the score rows, and the cast relies on
    // that name being given to labels.
    for (eng::Node* c : view->children())
        if (c->name() == "LeaderboardScore") rows.push_back(static_cast<eng::Label*>(c)->string());
    EXPECT_EQ(rows, Strings({"1.   500", "2.   300"}));
    auto& d = eng::Director::instance();
    d.touchBegan(0, 320, 500);
    d.touchEnded(0, 320, 500);
    // The closed view is gone from the overlay after one more frame.
    frames(1);
    EXPECT_EQ(overlay("LeaderboardView"), nullptr);
}

TEST_F(GamesTest, ABrokenLeaderboardFileIsSetAsideNotLost) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // bridge reads the file.
    std::ofstream(dir.file("leaderboards.json")) << "{ not json";
    world().signedIn = true;
    Total_Score = 12;
    games->submitLeaderBoardScore();
    EXPECT_TRUE(std::filesystem::exists(dir.file("leaderboards.json.corrupt-1")));
    auto list = kits::desktop::Leaderboard::scores("BestScore");
    // The new file starts empty, so 12 is the one score in it.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].score, 12);
}

TEST_F(GamesTest, ReportsOfTheServiceGoToTheLog) {
    games->onMyScore("BestScore", 2, 0, 77);
    games->onMyScoreError("BestScore", 2, 0, 4, "offline");
    games->onPlayerCenteredScores("BestScore", 0, 0, "[1, 2]");
    // The code 1 and the message "x" do not reach the log; this report has a fixed text.
    games->onPlayerCenteredScoresError("BestScore", 0, 0, 1, "x");
    games->onAchievementUnlocked("first", true);
    games->onIncrementalAchievementStep("miles", 2.5);
    // A whole step is printed as "3", without decimals, unlike 2.5 above.
    games->onIncrementalAchievementStep("miles", 3);
    games->onSetStepsError("miles", 4, 7, "no");
    games->onSaveGameData(true, "");
    games->onLoadGameData({"slot", "phone", 1798000000}, "");
    EXPECT_EQ(eng::Log::takeLines(),
              Strings({"get my score in leaderboard BestScore time scope 2 collection scope 0 = 77",
                       "get my score error 4:offline", "[1, 2]", "error retriving user centered score",
                       "achievement first unlocked (new 1)", "incremental achievent miles step: 2.5",
                       "incremental achievent miles step: 3", "achievement set steps error: miles, steps: 4. 7:no",
                       "onSaveGameData suc:1, e:", "onLoadGameData, name:slot, device:phone, timestamp:1798000000, e:"}));
}

TEST_F(GamesTest, GameDataReportsLogTheFailureAloneWhateverTheAction) {
    // The four strings are action, name, data and error. A non-empty error decides the line before
    // the action is looked at.
    const std::pair<std::array<const char*, 4>, const char*> cases[] = {
        {{"load", "slot", "{}", "timeout"}, "game data failed:timeout"},
        {{"save", "slot", "{}", "denied"}, "game data failed:denied"},
        {{"load", "slot", "{\"c\":1}", ""}, "load game data, slot : {\"c\":1}"},
        {{"save", "slot", "x", ""}, "save game data, slot : x"},
        {{"sync", "slot", "x", ""}, "unknow game data action: sync"},
    };
    for (const auto& [args, line] : cases) {
        games->onGameData(args[0], args[1], args[2], args[3]);
        EXPECT_EQ(eng::Log::takeLines(), Strings({line}));
    }
}

}  // namespace
