// The result popup's score lines, the score total and the stored progress, as the end of a level
// leaves them.
#include "test_result_fixture.h"

namespace {

using ResultScore = ResultFixture;

// A missing label reads as a text no popup shows, so the comparison fails instead of crashing on
// null.
std::string text(eng::Label* l) { return l ? l->string() : "<none>"; }

TEST_F(ResultScore, TwelvePlanesLandedScoreThirtySixAndStoreTheNextLevel) {
    // Set before the level so the sum is visible: 12 for the planes and 24 bonus make 36, and 100
    // + 36 = 136.
    Total_Score = 100;
    start(11);
    ASSERT_EQ(area->planeTotal(), 12);
    landPlanes(12);
    // landPlanes lets no frame pass after the last landing, so these 59 frames and the one below
    // make exactly the second.
    frames(59);
    EXPECT_FALSE(area->resultPopup.open) << "the result waits a second after the last landing";
    frames(1);
    ASSERT_TRUE(area->resultPopup.open);
    EXPECT_TRUE(isPoppupOpen);

    EXPECT_EQ(text(area->resultPopup.labels[0]), "COMPLETED");
    EXPECT_EQ(text(area->resultPopup.labels[1]), "PLANES                   12");
    EXPECT_EQ(text(area->resultPopup.labels[2]), "LEVEL BONUS         24");
    EXPECT_EQ(text(area->resultPopup.labels[3]), "TOTAL BONUS        +36");
    EXPECT_EQ(text(area->resultPopup.labels[4]), "136");
    EXPECT_EQ(Total_Score, 136);
    EXPECT_EQ(store().getInt("Total_Score"), 136);
    EXPECT_EQ(Which_Level, 12);
    EXPECT_EQ(store().getInt("Level_Number"), 12);
    EXPECT_FALSE(Level_Change);
    // Buttons count from 1: the first three belong to a completed level, the last two to a failed
    // one.
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(area->resultPopup.buttons[k]->isVisible(), k <= 3) << "button " << k << " after a completed level";

    // Stored at once: a process that dies now keeps them.
    store().open(dir.file("preferences.json"));
    // Read back from the file just reopened, while the globals above would still hold their values
    // in memory.
    EXPECT_EQ(store().getInt("Total_Score"), 136);
    EXPECT_EQ(store().getInt("Level_Number"), 12);
}

TEST_F(ResultScore, FailingAfterThreeLandingsScoresThreeAndKeepsTheLevel) {
    // Stored first, so the check below shows that failing leaves the number alone instead of
    // finding it unset.
    store().setInt("Level_Number", 11);
    start(11);
    landPlanes(3);
    // The popup opens within this call, without the second's wait that follows a last landing.
    area->View_Complate(2);  // as a crash does
    ASSERT_TRUE(area->resultPopup.open);
    EXPECT_EQ(text(area->resultPopup.labels[0]), "FAILED");
    EXPECT_EQ(text(area->resultPopup.labels[1]), "PLANES                   03");
    // A failed level pays no bonus, so the total is the 3 landed planes. Numbers below ten are
    // padded to two digits.
    EXPECT_EQ(text(area->resultPopup.labels[2]), "LEVEL BONUS         00");
    EXPECT_EQ(text(area->resultPopup.labels[3]), "TOTAL BONUS        +03");
    EXPECT_EQ(text(area->resultPopup.labels[4]), "03");
    EXPECT_EQ(Total_Score, 3);
    EXPECT_EQ(store().getInt("Total_Score"), 3);
    EXPECT_EQ(Which_Level, 11);
    EXPECT_EQ(store().getInt("Level_Number"), 11);
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(area->resultPopup.buttons[k]->isVisible(), k >= 4) << "button " << k << " after a failed level";
}

TEST_F(ResultScore, ProgressByModeAndLevel) {
    struct Case {
        const char* what;
        int level;
        bool freeChoice;
        int storedBefore;
        int whichAfter, storedAfter;
        bool freeChoiceAfter, mapScrollAfter;
    } cases[] = {
        {"a level of the route", 4, false, 4, 5, 5, false, false},
        {"the last level of the route", 119, false, 119, 120, 120, true, true},
        {"free choice leaves the route's number", 4, true, 120, 4, 120, true, false},
    };
    // Finishing level 119 moves on to 120 and turns free choice on. Under free choice, level 4
    // stays 4 and the stored 120 is untouched.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework has already run SetUp once; running it again gives each case new globals
        // and a new director.
        SetUp();
        Level_Change = c.freeChoice;
        // Free choice lives both in a global and in the store; both are set here because both are
        // checked afterwards.
        store().setBool("Level_Change", c.freeChoice);
        store().setInt("Level_Number", c.storedBefore);
        start(c.level);
        landPlanes(area->planeTotal());
        seconds(1);
        ASSERT_TRUE(area->resultPopup.open);
        EXPECT_EQ(text(area->resultPopup.labels[0]), "COMPLETED");
        EXPECT_EQ(Which_Level, c.whichAfter);
        EXPECT_EQ(store().getInt("Level_Number"), c.storedAfter);
        EXPECT_EQ(Level_Change, c.freeChoiceAfter);
        EXPECT_EQ(store().getBool("Level_Change"), c.freeChoiceAfter);
        EXPECT_EQ(change_Level, c.mapScrollAfter);
        TearDown();
    }
}

TEST_F(ResultScore, BadgeShowsThePlayedLevelAndItsFontShrinksFromLevelHundred) {
    // One level on each side of the change: 100 itself already gets the smaller font.
    for (int level : {4, 100}) {
        SCOPED_TRACE(level);
        SetUp();
        start(level);
        // Ending as failed leaves the level number where it was, so the badge can be compared with
        // the level started.
        area->View_Complate(2);
        ASSERT_NE(area->resultPopup.badge, nullptr);
        ASSERT_EQ(area->resultPopup.badge->childCount(), 1u);
        auto* number = dynamic_cast<eng::Label*>(area->resultPopup.badge->children()[0]);
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->string(), std::to_string(level));
        EXPECT_EQ(number->fontSize(), level < 100 ? 50 : 40);
        TearDown();
    }
}

TEST_F(ResultScore, ASecondCallClosesThePopupWithoutScoringAgain) {
    start(4);
    area->View_Complate(2);
    const int total = Total_Score;
    // While the popup is open a call closes it, even with the value for a completed level.
    area->View_Complate(1);
    EXPECT_FALSE(area->resultPopup.open);
    EXPECT_FALSE(isPoppupOpen);
    EXPECT_EQ(Total_Score, total);
    EXPECT_EQ(Which_Level, 4) << "closing is not a completion";
    seconds(1);
    EXPECT_EQ(area->resultPopup.shade, nullptr);
    // The shade is removed once closed, but the panel stays as a node at scale 0, so it can still
    // be read here.
    EXPECT_EQ(area->resultPopup.panel->scaleX(), 0.0f) << "shrunk away";
}

}  // namespace
