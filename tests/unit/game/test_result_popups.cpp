// The ways on from a result, the continue popup's rewarded video, the Back key and the touch
// lock, touched as a player touches them.
#include "test_result_fixture.h"

namespace {

using ResultPopups = ResultFixture;

// rfind with position 0 can match only at the start of the string, so a call is recognised by its
// name whatever arguments follow.
bool called(const std::vector<std::string>& calls, const std::string& prefix) {
    for (const auto& c : calls)
        if (c.rfind(prefix, 0) == 0) return true;
    return false;
}

// A class of its own instead of the alias above, because gtest wants one fixture class per suite
// name. Tests that need the two helpers belong to this suite.
class ResultPopupsTest : public ResultFixture {
protected:
    /// A failed result, grown and ready for touches.
    void failLevel(int level) {
        start(level);
        // Ends the level as failed directly, without having to stage a crash.
        area->View_Complate(2);
        seconds(1.1);
        kits::World::instance().takeCalls();
    }
    /// Skip, then watch: the rewarded video is asked for half a second later.
    void askForVideo() {
        tap(centre(area->resultPopup.buttons[5]));
        // An ASSERT in a helper leaves only the helper; the calling test carries on after the
        // failure.
        ASSERT_TRUE(area->continuePopup.open);
        seconds(0.6);
        tap(centre(area->continuePopup.watchButton));
        // 36 frames, a little more than the 30 that make up the half second.
        seconds(0.6);
    }
};

TEST_F(ResultPopupsTest, AFailedVideoLeavesTheFailedResultWorking) {
    failLevel(4);  // and no network has a video
    askForVideo();
    frames(1);
    auto calls = kits::World::instance().takeCalls();
    EXPECT_TRUE(called(calls, "messagebox No Ads To Display | Please Try After Sometime"));
    // 2 is the result of a failed request; SetUp starts from 0, which also stands while a video is
    // showing.
    EXPECT_EQ(AdNetwork::getInstance()->rewardAdResult, 2);
    EXPECT_EQ(store().getInt(REWARD_AD), 0);
    EXPECT_EQ(Which_Level, 4) << "nothing paid";
    EXPECT_TRUE(area->resultPopup.open);
    EXPECT_FALSE(area->continuePopup.open);
    EXPECT_TRUE(isPoppupOpen) << "the result popup routes the touches again";
    // Gives a short touch lock time to end, so that a dead pause button below is due to the open
    // result and not to the lock.
    seconds(1);

    // Play behind the result stays closed: the pause button does nothing.
    tap(area->pauseButton->worldPosition());
    EXPECT_FALSE(area->pausePopup.open);
    seconds(1.1);

    // Another try at the video is offered ...
    tap(centre(area->resultPopup.buttons[5]));
    EXPECT_TRUE(area->continuePopup.open);
    seconds(0.6);
    tap(centre(area->continuePopup.closeButton));
    EXPECT_FALSE(area->continuePopup.open);
    EXPECT_TRUE(isPoppupOpen);
    seconds(1.1);

    // ... and retry plays the same level again.
    tap(centre(area->resultPopup.buttons[4]));
    seconds(0.7);
    Play_area* next = runningArea();
    ASSERT_NE(next, nullptr);
    // A different object with the same Which_Level: the level was built anew, not resumed.
    EXPECT_NE(next, area);
    EXPECT_EQ(Which_Level, 4);
    EXPECT_FALSE(isPoppupOpen);
}

TEST_F(ResultPopupsTest, AnEarnedVideoSkipsTheFailedLevel) {
    // Each row gives the state before the video and after it. Level 4 on the route moves both
    // numbers to 5. Level 119 moves them to 120 and switches free choice on, so the way leads to
    // Loading_Screen. With free choice already on, level 7 becomes 8 while the stored route number
    // stays at 120.
    struct Case {
        const char* what;
        int level;
        bool freeChoice;
        int storedBefore;
        int whichAfter;
        int storedAfter;
        bool freeChoiceAfter;
        const char* next;
    } cases[] = {
        {"a level of the route", 4, false, 4, 5, 5, false, "Play_area"},
        {"the route's last level", 119, false, 119, 120, 120, true, "Loading_Screen"},
        {"free choice keeps the route's number", 7, true, 120, 8, 120, true, "Loading_Screen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // gtest has already run SetUp once; calling it again gives each row a fresh director and
        // fresh globals. The temporary directory is shared by the rows, so the stored values a row
        // depends on are written again below.
        SetUp();
        Level_Change = c.freeChoice;
        store().setBool("Level_Change", c.freeChoice);
        store().setInt("Level_Number", c.storedBefore);
        // Starts at 1 so that the 0 expected at the end must have been written during the run.
        store().setInt(REWARD_AD, 1);
        kits::World::instance().setFill("UNITY", "rewardedVideo", true);
        failLevel(c.level);
        askForVideo();
        ASSERT_EQ(AdNetwork::getInstance()->rewardAdResult, 0) << "a video is showing";
        // Stands in for the network's report that the video was watched. The play area acts on it
        // during the next frame, hence the single frame below.
        AdNetwork::getInstance()->rewardAdSuccess();  // watched to the end
        frames(1);
        EXPECT_EQ(Which_Level, c.whichAfter);
        EXPECT_EQ(store().getInt("Level_Number"), c.storedAfter);
        EXPECT_EQ(Level_Change, c.freeChoiceAfter);
        EXPECT_EQ(store().getBool("Level_Change"), c.freeChoiceAfter);
        EXPECT_EQ(store().getInt(REWARD_AD), 0);
        // Free choice keeps its level under a key of its own, which is how the route's number can
        // stay untouched.
        if (c.freeChoice) {
            EXPECT_EQ(store().getInt("Level_Change_Level_Number"), c.whichAfter);
        }
        // The level number changes at once but the scene does not: next_View is only scheduled,
        // and the 0.7 s below let it fire.
        EXPECT_TRUE(area->isScheduled("next_View"));
        seconds(0.7);
        EXPECT_EQ(runningClass(), c.next);
        if (std::string(c.next) == "Play_area") {
            ASSERT_NE(runningArea(), nullptr);
            EXPECT_EQ(runningArea()->levelLabel->string(), "AIRPORT  5");
        }
        TearDown();
    }
}

// Completing level 4 has already set Which_Level to 5, so all rows expect 5 whichever button is
// pressed; a 6 would mean that the button had advanced the level a second time.
TEST_F(ResultPopupsTest, CompletedResultButtonsLeadOn) {
    struct Case {
        int button;
        bool freeChoice;
        const char* next;
        int whichAfter;
    } cases[] = {
        {1, false, "Play_area", 5},       // next level: completing already moved on
        {1, true, "Loading_Screen", 5},   // free choice: the map picks, one level further
        {3, false, "Loading_Screen", 5},  // home
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        SetUp();
        Level_Change = c.freeChoice;
        start(4);
        // A single landing is enough to complete level 4 here. The 1.6 s after it cover the wait
        // for the result and its growth.
        landPlanes(1);
        seconds(1.6);
        ASSERT_TRUE(area->resultPopup.open);
        tap(centre(area->resultPopup.buttons[c.button]));
        EXPECT_FALSE(area->resultPopup.open);
        EXPECT_FALSE(isPoppupOpen);
        // Touches stay locked until the scene leaves, so a second press cannot start another way
        // on.
        EXPECT_FALSE(area->touchListener->isEnabled()) << "touch lock";
        // 41 frames are 0.683 s, just short of the delay; the 42nd reaches 0.7 s. Changing the
        // delay means changing this count.
        frames(41);
        EXPECT_EQ(runningArea(), area) << "the scene leaves 0.7 s after the press";
        frames(1);
        EXPECT_EQ(runningClass(), c.next);
        EXPECT_EQ(Which_Level, c.whichAfter);
        if (c.freeChoice) {
            EXPECT_EQ(store().getInt("Level_Change_Level_Number"), 5);
        }
        TearDown();
    }
}

TEST_F(ResultPopupsTest, ShareAsksTheLoadingBarAndKeepsThePopup) {
    start(4);
    landPlanes(1);
    seconds(1.6);
    tap(centre(area->resultPopup.buttons[2]));
    EXPECT_TRUE(isShareRunning);
    EXPECT_TRUE(area->resultPopup.open) << "the popup stays";
    // The loading bar is looked for after two frames, not directly after the tap.
    frames(2);
    auto calls = kits::World::instance().takeCalls();
    EXPECT_TRUE(called(calls, "host.showLoadingBar"));
    // No picture without a render device: nothing is handed to the share sheet.
    EXPECT_FALSE(called(calls, "host.sharePhoto"));
    EXPECT_EQ(eng::Director::instance().runningScene()->scaleY(), 1.0f);
}

TEST_F(ResultPopups, CaptureCompletionSharesThePictureAndGivesTheBannerItsRoomBack) {
    start(4);
    store().setFloat("AdScaleRatio", 0.9f);
    // Called directly, because a real capture needs a render device. It takes the success flag and
    // the path of the saved picture.
    area->afterCaptured(true, "/data/Saved_Image.png");
    // Compares the whole list, so any additional call to the outside would fail as well.
    EXPECT_EQ(kits::World::instance().takeCalls(), std::vector<std::string>{"host.sharePhoto /data/Saved_Image.png"});
    EXPECT_FLOAT_EQ(eng::Director::instance().runningScene()->scaleY(), 0.9f);

    // A broken stored ratio never squashes the scene.
    eng::Director::instance().runningScene()->setScaleY(1);
    store().setFloat("AdScaleRatio", 0.0f);
    // Covers two cases at once: a failed capture must not reach the share sheet, and a stored
    // ratio of 0 must leave the scale at 1.
    area->afterCaptured(false, "/data/Saved_Image.png");
    EXPECT_TRUE(kits::World::instance().takeCalls().empty());
    EXPECT_EQ(eng::Director::instance().runningScene()->scaleY(), 1.0f);
}

TEST_F(ResultPopups, BackDuringPlayLeavesWithoutAResult) {
    start(4);
    seconds(3);
    back();
    EXPECT_EQ(runningClass(), "Loading_Screen");
    EXPECT_FALSE(area->resultPopup.open);
    // Both the running total and the stored one stay at 0, so leaving early pays nothing.
    EXPECT_EQ(Total_Score, 0);
    EXPECT_EQ(store().getInt("Total_Score"), 0);
}

TEST_F(ResultPopups, BackTwiceWithinASecondActsOnce) {
    start(4);
    seconds(2);
    tap(area->pauseButton->worldPosition());
    ASSERT_TRUE(area->pausePopup.open);
    back();
    EXPECT_FALSE(area->pausePopup.open) << "the first Back closes the pause popup";
    // Half a second, well inside the time in which a repeated Back is ignored.
    frames(30);
    back();  // would leave the level
    EXPECT_EQ(runningArea(), area);
    // The third Back comes 61 frames after the first but only 31 after the second, so an ignored
    // Back must not start the wait again.
    frames(31);
    back();
    EXPECT_EQ(runningClass(), "Loading_Screen") << "a second later Back is heard again";
}

TEST_F(ResultPopups, BackWithOnlyTheResultUpDoesNothingAndClosesTheContinuePopup) {
    start(4);
    area->View_Complate(2);
    seconds(1.1);
    back();
    EXPECT_TRUE(area->resultPopup.open);
    EXPECT_EQ(runningArea(), area);
    // Longer than the second in which Back is ignored, so the Back below cannot be dropped as a
    // repeat of the one above.
    seconds(1.1);
    tap(centre(area->resultPopup.buttons[5]));
    ASSERT_TRUE(area->continuePopup.open);
    back();
    EXPECT_FALSE(area->continuePopup.open);
    // The continue popup's panel stays in existence and is shrunk to nothing, unlike the pause
    // popup's panel, which is null once closed.
    EXPECT_EQ(area->continuePopup.panel->scaleX(), 0.0f);
    EXPECT_TRUE(area->resultPopup.open);
    EXPECT_TRUE(isPoppupOpen);
}

TEST_F(ResultPopups, TouchLockReleasesOnceAfterItsTime) {
    start(4);
    area->setToucheOff(0.5f);
    EXPECT_FALSE(area->touchListener->isEnabled());
    frames(20);
    // The first release was due 30 frames after its lock, which is 10 frames into the next
    // stretch. Had it stayed pending, touches would already be back at the check that follows.
    area->setToucheOff(0.5f);  // a new lock replaces the pending release
    frames(20);
    EXPECT_FALSE(area->touchListener->isEnabled()) << "0.67 s after the first lock, 0.33 s after the second";
    // Completes 30 frames since the second lock, exactly its 0.5 s.
    frames(10);
    EXPECT_TRUE(area->touchListener->isEnabled());
}

TEST_F(ResultPopups, ALevelEndingUnderThePauseShowsItsResult) {
    start(4);
    seconds(2);
    tap(area->pauseButton->worldPosition());
    ASSERT_TRUE(area->pausePopup.open);
    area->View_Complate(2);
    EXPECT_FALSE(area->pausePopup.open);
    // The pointer must be cleared along with the open flag, since the panel is gone and nothing
    // may reach it through here.
    EXPECT_EQ(area->pausePopup.panel, nullptr);
    EXPECT_TRUE(area->resultPopup.open);
    EXPECT_TRUE(isPoppupOpen);
    EXPECT_TRUE(area->gameLayer->isPaused()) << "the field stays frozen";
    seconds(1.1);
    tap(centre(area->resultPopup.buttons[4]));
    // The delay before the scene change has to run although gameLayer is still paused, so it must
    // not depend on that layer's timers.
    seconds(0.7);
    EXPECT_NE(runningArea(), area) << "retry works";
}

}  // namespace
