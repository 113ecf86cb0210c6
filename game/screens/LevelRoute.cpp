#include "screens/LevelRoute.h"

#include <algorithm>

namespace level_route {

namespace {
// Page 1 holds three levels; every later page four, in a zig-zag up the picture.
constexpr float kFirstPage[3] = {457, 743, 1012};
constexpr float kOtherPages[4] = {153, 441, 726, 994};
}  // namespace

int clampLevel(int level) { return std::clamp(level, 1, kLevelCount); }

int pageOf(int level) {
    level = clampLevel(level);
    // Level 7 gives 2 + 3 / 4 = 2 and level 8 gives 2 + 4 / 4 = 3; level 119 ends on page 30.
    return level <= 3 ? 1 : 2 + (level - 4) / 4;
}

float heightInPage(int level) {
    level = clampLevel(level);
    return level <= 3 ? kFirstPage[level - 1] : kOtherPages[(level - 4) % 4];
}

float worldY(int level) { return kPageHeight * float(pageOf(level) - 1) + heightInPage(level); }

float firstMapScroll(int nextLevel) {
    nextLevel = clampLevel(nextLevel);
    // For level 5, worldY(4) is 1136 + 153 = 1289, so the scroll is 989.
    return nextLevel == 1 ? 0.0f : worldY(nextLevel - 1) - 300;
}

const char* pageImage(int page) {
    if (page <= 1) return "Level_Bg_1.png";
    if (page >= kPageCount) return "Level_Bg_3.png";
    return "Level_Bg_2.png";
}

int chapterOf(int level) { return (clampLevel(level) - 1) / 12 + 1; }

int chapterStart(int chapter) { return (std::clamp(chapter, 1, kChapterCount) - 1) * 12 + 1; }

int chapterOfPage(int page) {
    if (page <= 1) return 1;
    if (page >= kPageCount) return 0;
    // Levels 4p - 4 ... 4p - 1 lie on page p; the page takes the chapter of most of them.
    return chapterOf(4 * page - 3);
}

}  // namespace level_route
