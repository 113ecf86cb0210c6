/*
 * Pins the arithmetic that places levels on a map of stacked pages. A level number gives a page
 * and a height within it, and the two combine into one height over the whole map, from which the
 * first scroll position follows. Expected values are written out as literals, so moving a circle
 * means changing these tables too.
 */
#include <gtest/gtest.h>

#include "screens/LevelRoute.h"

using namespace level_route;

// The world height is the height in the page plus 1136 for each page below: level 10 on page 3
// gives 2 * 1136 + 726 = 2998.
TEST(LevelRoute, LevelsSitOnTheirPagesAtTheirHeights) {
    struct Case { int level, page; float inPage, world; } cases[] = {
        {1, 1, 457, 457},     {2, 1, 743, 743},     {3, 1, 1012, 1012},   {4, 2, 153, 1289},
        {5, 2, 441, 1577},    {7, 2, 994, 2130},    {8, 3, 153, 2425},    {10, 3, 726, 2998},
        {14, 4, 726, 4134},   {116, 30, 153, 33097}, {119, 30, 994, 33938},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pageOf(c.level), c.page) << c.level;
        EXPECT_EQ(heightInPage(c.level), c.inPage) << c.level;
        EXPECT_EQ(worldY(c.level), c.world) << c.level;
    }
}

TEST(LevelRoute, TheRouteClimbsInItsRepeatingStepsAndLeavesTheLastPageEmpty) {
    const float firstSteps[3] = {286, 269, 277};
    const float repeating[4] = {288, 285, 268, 295};
    for (int k = 2; k <= kLevelCount; ++k) {
        float step = worldY(k) - worldY(k - 1);
        // From level 5 on, four steps repeat, and their sum, 1136, is one page. Level 8 takes
        // index (8 - 5) % 4 = 3, a climb of 295.
        float want = k <= 4 ? firstSteps[k - 2] : repeating[(k - 5) % 4];
        EXPECT_EQ(step, want) << k;
    }
    for (int k = 1; k <= kLevelCount; ++k) EXPECT_LT(pageOf(k), kPageCount);
    EXPECT_LT(worldY(kLevelCount), kPageHeight * (kPageCount - 1));
}

TEST(LevelRoute, FirstMapScrollKeepsTheLastWonLevel300AboveTheBottom) {
    // Level 1 has no level won before it, so the map starts at the bottom.
    EXPECT_EQ(firstMapScroll(1), 0);
    EXPECT_EQ(firstMapScroll(5), 989);  // circle 4 at 300, circle 5 at 588
    EXPECT_EQ(worldY(5) - firstMapScroll(5), 588);
    EXPECT_EQ(firstMapScroll(119), worldY(118) - 300);
    // Levels off the route are kept on it rather than read past the tables.
    EXPECT_EQ(firstMapScroll(500), firstMapScroll(119));
    EXPECT_EQ(worldY(0), worldY(1));
    EXPECT_EQ(worldY(-3), worldY(1));
}

TEST(LevelRoute, PagePictures) {
    EXPECT_STREQ(pageImage(1), "Level_Bg_1.png");
    for (int p = 2; p <= 30; ++p) EXPECT_STREQ(pageImage(p), "Level_Bg_2.png");
    EXPECT_STREQ(pageImage(31), "Level_Bg_3.png");
}
