#pragma once
// The rules a level file must keep for the game to play well: the file's format and
// limits, the layout of each field, and the difficulty ramp along the route.
#include <string>
#include <vector>

#include "storage/PropertyList.h"

namespace levels {

struct Problem {
    int level;  // 0 for the file as a whole
    std::string text;
};

class Terrain;

struct CheckOptions {
    int levelCount = 119;
    bool route = true;  // also check the ramp across all levels
    const Terrain* terrain = nullptr;  // when given, objects must stand on ground that suits them
};

std::vector<Problem> checkLevelFile(const eng::PlistValue& root, const CheckOptions& options);

/// "level 12: runway 1 overlaps runway 2", or "file: ..." for level 0.
std::string describe(const Problem& p);

}  // namespace levels
