#pragma once
// The route of the 119 levels over 31 stacked map pages, level 1 at the bottom. Both level maps
// lay out their circles with it; heights are in grid units from the route's bottom edge.

namespace level_route {

inline constexpr int kLevelCount = 119;
inline constexpr int kPageCount = 31;
inline constexpr float kPageHeight = 1136;

/// Keeps a level number on the route (1..119).
int clampLevel(int level);
/// Page 1..31 that holds the level (levels outside 1..119 are clamped first).
int pageOf(int level);
/// Height of the level's circle above the bottom of its page.
float heightInPage(int level);
/// Height of the level's circle above the bottom of the route.
float worldY(int level);
/// How far the first map is scrolled up so that the last won level (next - 1) rests 300 above
/// the bottom of the screen; 0 while level 1 is next.
float firstMapScroll(int nextLevel);
/// Background picture of a page.
const char* pageImage(int page);

/// The route's chapters: stretches of 12 levels (the last of 11), each a region of the map with
/// its own name and scenery, as the level file's chapters are.
inline constexpr int kChapterCount = 10;
/// Chapter 1..10 of a level (levels outside 1..119 are clamped first).
int chapterOf(int level);
/// First level of a chapter (chapters outside 1..10 are clamped first).
int chapterStart(int chapter);
/// The chapter whose region a page shows: that of its middle level; 0 for the last page (the sky).
int chapterOfPage(int page);

}  // namespace level_route
