#pragma once
// Where a plane will be: a timed polyline through the points it flies, and the test the game
// makes between two planes, so that a route can be checked against everything else in the air.
#include <limits>
#include <vector>

#include "base/Geometry.h"
#include "field/PlayRules.h"

namespace autopilot {

constexpr double kNever = std::numeric_limits<double>::infinity();

/// Positions in the game layer's space over absolute virtual time.
struct Track {
    std::vector<double> time;     ///< knot times, ascending
    std::vector<eng::Vec2> pos;   ///< knot positions
    /// From this time on the plane is landing or landed: it can no longer crash.
    double safeFrom = kNever;

    void add(double t, eng::Vec2 p) {
        time.push_back(t);
        pos.push_back(p);
    }
    /// Adds a leg from the last knot to `to` at `speed` units per second.
    void flyTo(eng::Vec2 to, double speed);
    double end() const { return time.empty() ? 0 : time.back(); }
    eng::Vec2 last() const { return pos.empty() ? eng::Vec2{} : pos.back(); }
    /// Held at the ends: before the first knot and after the last.
    eng::Vec2 at(double t) const;

    /// The same positions for times that only grow, without searching the knots each time.
    class Walk {
    public:
        explicit Walk(const Track& track) : track_(track) {}
        eng::Vec2 at(double t);

    private:
        const Track& track_;
        size_t next_ = 0;  // the first knot later than the last time asked
    };
};

/// The game's rules for two planes, with room for what the prediction gets wrong.
struct Separation {
    /// The crash boxes of two 90-point planes meet when both offsets are at most 63 points.
    float crash = 63;
    float margin = 24;
    /// How far outside the field rectangle a plane's centre can be and still count: planes warn
    /// and crash only with their centres inside it.
    float reach = 0;
    /// Field rectangle (game-layer space), the game's own.
    eng::Rect field = play::fieldRect(1, 1);

    bool inField(eng::Vec2 c) const {
        return c.x >= field.minX() - reach && c.x <= field.maxX() + reach && c.y >= field.minY() - reach &&
               c.y <= field.maxY() + reach;
    }
    bool tooClose(eng::Vec2 a, eng::Vec2 b) const;
};

/// First time in [from, to] at which a and b would be too close inside the field (kNever if none).
double firstConflict(const Track& a, const Track& b, double from, double to, const Separation& s,
                     double step = 1.0 / 20);

/// Smallest centre offset (the larger of |dx| and |dy|) between a and b inside the field over
/// [from, to]; large when they never meet there.
float closestApproach(const Track& a, const Track& b, double from, double to, const Separation& s,
                      double step = 1.0 / 20);

}  // namespace autopilot
