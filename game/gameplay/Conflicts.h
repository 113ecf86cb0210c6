#pragma once
// Looking ahead along the planes' courses: which two planes will touch crash boxes within the
// next seconds, and where two drawn lines cross. Plain data in, plain data out, so the rules can
// be checked without a field.
#include <optional>
#include <vector>

#include "base/Geometry.h"

namespace play {

/// Where one plane is going, as far as the field knows it now.
struct Course {
    eng::Vec2 position;             ///< where it is now
    std::vector<eng::Vec2> ahead;   ///< the points it flies to next, in order
    float speed = 0;                ///< design units per second along them
    /// Unit direction it keeps at the same speed once `ahead` is flown (the course it is given
    /// then); zero when it stops at its last point.
    eng::Vec2 beyond;
    /// It begins its landing at the last point of `ahead`: from there on it can no longer crash.
    bool landsAtEnd = false;
    /// Its crash box with the plane at the origin: proximityRect({0, 0}, content, kCrashFactor).
    eng::Rect box;
};

/// A pair of courses whose crash boxes meet `time` seconds from now.
struct Conflict {
    int a = 0, b = 0;  ///< indices into the courses, a < b
    float time = 0;
};

/// Seconds of flight looked ahead.
constexpr float kConflictHorizon = 2.0f;

/// The first moment within `horizon` seconds at which the crash boxes of a and b touch while
/// both planes' centres lie in `field` (where crashes happen) and neither has begun landing.
std::optional<float> firstMeeting(const Course& a, const Course& b, const eng::Rect& field, float horizon);

/// Every pair that meets within `horizon`, by index order.
std::vector<Conflict> predictConflicts(const std::vector<Course>& courses, const eng::Rect& field,
                                       float horizon = kConflictHorizon);

/// Points where two different lines cross (each line a polyline, first point first). At most
/// `limit` are returned, in line order.
std::vector<eng::Vec2> lineCrossings(const std::vector<std::vector<eng::Vec2>>& lines, size_t limit = 24);

/// Seconds between two warning pings when the meeting is `timeToMeet` seconds away: slow at the
/// edge of the look-ahead, quick when it is close.
float conflictPingInterval(float timeToMeet);

}  // namespace play
