// Stars per airport and the endless mode's plain rules: what a run earns, what the store keeps,
// the traffic's pace and the airfields a player may choose.
#include "GameFixture.h"
#include "shell/Endless.h"
#include "shell/Stars.h"

namespace {

// Adds nothing of its own; it gives these tests their group name on top of the shared fixture.
class RewardsRules : public GameFixture {};

TEST_F(RewardsRules, StarsForARun) {
    // The fields count in this order: a failed run is 0 whatever else holds, a warning then caps
    // it at 1, and par decides between 2 and 3.
    struct Case { bool completed, warned, inPar; int stars; };
    const Case cases[] = {
        {false, false, true, 0}, {false, true, false, 0},  // a failed run earns none
        {true, true, true, 1},   {true, true, false, 1},   // a red warning caps it at one
        {true, false, false, 2}, {true, false, true, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stars::earned(c.completed, c.warned, c.inPar), c.stars)
            << "completed " << c.completed << " warned " << c.warned << " in par " << c.inPar;
}

TEST_F(RewardsRules, ParIsTheLastPlanesArrivalPlusTwentyFiveSeconds) {
    EXPECT_TRUE(stars::withinPar(36.0, 11.0));
    EXPECT_FALSE(stars::withinPar(36.02, 11.0));
    EXPECT_TRUE(stars::withinPar(12.0, 11.0));
    // The missing arrival needs its own check: 5 - (-1) is 6 seconds, which would otherwise pass
    // as within 25.
    EXPECT_FALSE(stars::withinPar(5.0, -1.0)) << "a level whose last plane never came is not in par";
}

TEST_F(RewardsRules, StoredStarsNeverGoDown) {
    EXPECT_EQ(stars::stored(4), 0);
    // record returns the best count after the run, not the count just earned.
    EXPECT_EQ(stars::record(4, 2), 2);
    EXPECT_EQ(New_Stars_Level, 4);
    EXPECT_EQ(New_Stars_Before, 0);
    // Cleared by hand, so the zero checked below proves that the two weaker runs did not set it
    // again.
    New_Stars_Level = 0;
    EXPECT_EQ(stars::record(4, 1), 2) << "a worse run keeps the best";
    EXPECT_EQ(stars::record(4, 0), 2);
    EXPECT_EQ(New_Stars_Level, 0) << "nothing new to show";
    EXPECT_EQ(stars::record(4, 3), 3);
    EXPECT_EQ(New_Stars_Before, 2);
    reopenStore();
    EXPECT_EQ(store().getInt("Level_Stars_4"), 3) << "written through at once";
    EXPECT_EQ(stars::total(), 3);
}

TEST_F(RewardsRules, DamagedStarCountsReadAsCountsOfStars) {
    store().setInt("Level_Stars_1", 7);
    store().setInt("Level_Stars_2", -4);
    store().setString("Level_Stars_3", "two");
    EXPECT_EQ(stars::stored(1), 3);
    EXPECT_EQ(stars::stored(2), 0);
    EXPECT_EQ(stars::stored(3), 0);
    // The total adds the corrected counts, 3 + 0 + 0, not the raw stored values.
    EXPECT_EQ(stars::total(), 3);
}

TEST_F(RewardsRules, EndlessPaceClosesOnOnePlaneASecondOverThreeMinutes) {
    EXPECT_DOUBLE_EQ(endless::spawnInterval(0, 2.0), 2.0);
    // The interval closes evenly on 1 s over 180 s: halfway, a start of 2.0 has lost half of its
    // 1.0 excess.
    EXPECT_DOUBLE_EQ(endless::spawnInterval(90, 2.0), 1.5);
    EXPECT_DOUBLE_EQ(endless::spawnInterval(180, 3.0), 1.0);
    EXPECT_DOUBLE_EQ(endless::spawnInterval(600, 3.0), 1.0) << "the floor holds";
    EXPECT_DOUBLE_EQ(endless::spawnInterval(10, 0.5), 1.0) << "never faster than the floor";
    // A time before the start counts as 0.
    EXPECT_DOUBLE_EQ(endless::spawnInterval(-5, 2.0), 2.0);
}

TEST_F(RewardsRules, AirfieldsReachedAndBests) {
    EXPECT_EQ(endless::reachedAirfields(1, false), 1);
    EXPECT_EQ(endless::reachedAirfields(12, false), 12);
    EXPECT_EQ(endless::reachedAirfields(0, false), 1) << "a damaged progress still offers the first";
    // Progress can reach 120, one past the last airfield, so the count stops at 119.
    EXPECT_EQ(endless::reachedAirfields(120, false), 119);
    EXPECT_EQ(endless::reachedAirfields(3, true), 119) << "free choice: the whole route";

    EXPECT_EQ(endless::bestKey(7), "Endless_Best_7");
    EXPECT_EQ(endless::boardName(7), "Endless_7");
    EXPECT_TRUE(endless::recordBest(7, 12));
    // Equalling the best is not a new best; it has to be beaten.
    EXPECT_FALSE(endless::recordBest(7, 12));
    EXPECT_FALSE(endless::recordBest(7, 3));
    reopenStore();
    EXPECT_EQ(endless::best(7), 12);
}

}  // namespace
