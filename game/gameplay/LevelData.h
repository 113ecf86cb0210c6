#pragma once
// One airport as the level file describes it, read and checked before anything is built, so a
// broken entry becomes a logged, playable level instead of a crash.
#include <string>
#include <vector>

#include "base/Geometry.h"

namespace eng { class PlistValue; }

namespace play {

constexpr int kMaxPlaneTotal = 30;
constexpr int kMaxRunways = 3;
constexpr int kMaxObjects = 49;

struct LevelObject {
    std::string name;
    eng::Vec2 pos;  ///< design coordinates
    float rotation = 0;
};

struct RunwayPlacement {
    eng::Vec2 roadPos;
    float roadRotation = 0;
    eng::Vec2 hintRest, hintGlide;  ///< hint points A and B
    float hintRotation = 0;
};

enum class LevelStatus {
    Ok,            ///< read as written
    Repaired,      ///< playable, but keys were missing or out of range (each logged)
    MissingEntry,  ///< the file has no entry for the level; a stand-in field was built
    MissingFile,   ///< the level file could not be read; a stand-in field was built
};
const char* levelStatusName(LevelStatus s);

struct LevelData {
    int planeTotal = 1;     ///< "Plane_Total", 1..30
    int runwayCount = 1;    ///< "Plane", 1..3
    int background = 1;     ///< "BG_INT"
    std::vector<LevelObject> objects;  ///< at most 49, in file order
    RunwayPlacement runways[kMaxRunways + 1];  ///< 1-based
};

/// The stand-in for a level that cannot be read: one runway in the middle, one plane.
LevelData fallbackLevel();

/// Reads entry "Level_info_<level>" of a parsed level file into `out`. Every problem is logged
/// as one line naming the level and the key; counts are clamped into range, missing or
/// unreadable numbers read as 0, missing objects are skipped.
LevelStatus readLevel(const eng::PlistValue& file, int level, LevelData& out);

}  // namespace play
