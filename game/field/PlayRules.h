#pragma once
// The arithmetic of a level in play, free of nodes so it can be checked on its own: headings,
// spawn schedules, entry points, automatic paths and the proximity boxes.
#include "base/Geometry.h"

namespace play {

// ---- Headings (degrees, clockwise, 0 = the art's own upward direction) ----

/// Heading from a to b in the engine's rotation convention.
float angleOfTwoVectors(eng::Vec2 a, eng::Vec2 b);
/// a - b brought into [-180, 180).
float angleDifference(float a, float b);
/// A node rotation brought into [-180, 180) by one turn either way.
float currentAngle(float rotation);
/// Rotation that makes upward-pointing art face from `from` to `to`, given its rotation now.
float facingRotation(eng::Vec2 from, eng::Vec2 to, float currentRotation);

// ---- Flight ----

/// Seconds per design unit of leg length for a plane kind (1..3).
float secondsPerUnit(int kind);
/// Turning takes this many seconds per unit of leg length, whatever the kind.
constexpr float kTurnSecondsPerUnit = 0.01f;
/// Points before the approach at which a locked plane starts its landing.
constexpr int kLandingLead = 5;

// ---- Spawning ----

/// A (re)start of the spawner: run every `interval` seconds, repeat + 1 times.
struct SpawnTimer {
    bool start = false;
    float interval = 0;
    unsigned repeat = 0;
    int wave = 0;  ///< the wave this timer belongs to
};

/// The timer started with the first plane of a level that needs `planeTotal` landings.
SpawnTimer firstSpawnTimer(int planeTotal);
/// What a landing does to the spawner: `landed` planes down, `wave` running now.
SpawnTimer spawnWaveStep(int planeTotal, int landed, int wave);

/// Entry point in design coordinates. side: a = 2 below/above (b = 1 / 2), a = 1 left/right.
/// x in 150..500 and y in 150..1000 are the drawn along-edge coordinates.
eng::Vec2 entryPoint(bool firstPlane, int a, int b, int x, int y);

/// Heading range that turns a plane outside the screen back towards the field.
struct HeadingRange {
    bool change = false;
    int lo = 0, hi = 0;
};
/// From the plane's position as stored on its node.
HeadingRange headingBackToField(eng::Vec2 position);

// ---- Automatic paths ----

constexpr int kAutoPathPoints = 50;
constexpr int kAutoPathStep = 10;

/// Direction of the automatic path for a heading r (truncated degrees, +360 when negative):
/// (dx, dy) per unit of m, or (0, 0) when the heading has none.
eng::Vec2 autoPathDirection(int heading);
/// A truncated heading brought into the range the automatic path table covers. Headings already
/// inside 0..360 are kept as they are.
int autoPathHeading(float rotation);

// ---- Field and proximity ----

/// Rectangle a plane must touch to count as inside the field (game-layer space).
eng::Rect fieldRect(float rx, float ry);
/// The field in which planes warn and crash: origin (100 rx, 100 ry), size (570 rx, 1000 ry).
eng::Rect warningField(float rx, float ry);
/// The part of a inside b; empty (zero size) when they do not meet.
eng::Rect overlap(const eng::Rect& a, const eng::Rect& b);
/// A plane's own footprint: its picture, unturned and as scaled, around its position.
eng::Rect footprint(eng::Vec2 position, eng::Size content, float scaleX, float scaleY);
/// A plane counts for warnings and crashes when its footprint meets the warning field where it
/// lies on the screen (`seenField`, edges included): wholly off the screen it never does.
bool countsForWarnings(const eng::Rect& footprint, const eng::Rect& seenField);
/// Whether the stretch from a to b touches the rectangle (edges included).
bool segmentTouchesRect(eng::Vec2 a, eng::Vec2 b, const eng::Rect& r);
/// Warning (factor 1.5) and crash (factor 0.7) boxes around a plane.
constexpr float kWarningFactor = 1.5f;
constexpr float kCrashFactor = 0.7f;
eng::Rect proximityRect(eng::Vec2 position, eng::Size content, float factor);
/// Outside these plain position bounds a plane that has been in the field is reset.
bool beyondOuterBounds(eng::Vec2 position);

}  // namespace play
