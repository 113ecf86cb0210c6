/*
 * Predicts when pairs of planes will touch inside the field, and finds where lines cross.
 * predictConflicts() hands each pair to firstMeeting(), which turns both courses into tracks of
 * timed knots, cuts time at those knots so that both planes move straight in between, and solves
 * each piece as linear limits on time. lineCrossings() works apart from this and without time,
 * comparing lines stretch by stretch once their bounds meet.
 */
#include "gameplay/Conflicts.h"

#include <algorithm>
#include <cmath>

using eng::Rect;
using eng::Vec2;

namespace play {

namespace {

/// The course as straight stretches over time: the plane is at `p` at time `t` and moves in a
/// straight line to the next knot.
struct Knot {
    float t;
    Vec2 p;
};

struct Track {
    std::vector<Knot> knots;  ///< from t = 0 to the end of what can crash
};

// At speed 50 with the next point 100 away and a horizon of 1.5, the leg takes 2, so the track
// ends 0.75 of the way along it. A speed of zero or less is caught first, which also keeps it out
// of the division.
Track trackOf(const Course& c, float horizon) {
    Track tr;
    tr.knots.push_back({0, c.position});
    if (c.speed <= 0) {
        tr.knots.push_back({horizon, c.position});
        return tr;
    }
    float t = 0;
    Vec2 at = c.position;
    for (Vec2 next : c.ahead) {
        const float leg = at.distance(next) / c.speed;
        if (t + leg >= horizon) {
            const float f = leg > 0 ? (horizon - t) / leg : 1;
            tr.knots.push_back({horizon, at + (next - at) * f});
            return tr;
        }
        t += leg;
        at = next;
        tr.knots.push_back({t, at});
    }
    // Landing: nothing after the last point counts.
    if (c.landsAtEnd) return tr;
    // beyond has to be of length 1 for the plane to keep its speed here.
    tr.knots.push_back({horizon, at + c.beyond * (c.speed * (horizon - t))});
    return tr;
}

// k only moves forward, so calls sharing a cursor need times that do not go down.
Vec2 positionAt(const Track& tr, size_t& k, float t) {
    while (k + 1 < tr.knots.size() && tr.knots[k + 1].t < t) ++k;
    const Knot& a = tr.knots[k];
    if (k + 1 >= tr.knots.size()) return a.p;
    const Knot& b = tr.knots[k + 1];
    const float span = b.t - a.t;
    return span > 0 ? a.p + (b.p - a.p) * ((t - a.t) / span) : b.p;
}

/// Narrows [lo, hi] to the s for which c0 + c1 s lies in [low, high].
void clip(float& lo, float& hi, float c0, float c1, float low, float high) {
    // No movement along this axis: the range is either left whole or emptied. An emptied range
    // cannot become valid again, so calls can be chained.
    if (std::fabs(c1) < 1e-9f) {
        if (c0 < low || c0 > high) hi = lo - 1;
        return;
    }
    // With c0 = -50, c1 = 20 and limits -20 and 20, s runs from 30 / 20 = 1.5 to 70 / 20 = 3.5. A
    // negative c1 gives the two ends in reverse, hence the swap.
    float s0 = (low - c0) / c1, s1 = (high - c0) / c1;
    if (s0 > s1) std::swap(s0, s1);
    lo = std::max(lo, s0);
    hi = std::min(hi, s1);
}

}  // namespace

std::optional<float> firstMeeting(const Course& a, const Course& b, const Rect& field, float horizon) {
    const Track ta = trackOf(a, horizon), tb = trackOf(b, horizon);
    // A landing track may end before the horizon, and nothing can be met past its end.
    const float end = std::min(ta.knots.back().t, tb.knots.back().t);
    std::vector<float> times;
    for (const Knot& k : ta.knots) if (k.t <= end) times.push_back(k.t);
    for (const Knot& k : tb.knots) if (k.t <= end) times.push_back(k.t);
    times.push_back(end);
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());

    size_t ka = 0, kb = 0;
    for (size_t i = 0; i < times.size(); ++i) {
        const float t0 = times[i];
        // The last time has no successor, so its span is 0 and the limits below test the positions
        // at that instant alone.
        const float t1 = i + 1 < times.size() ? times[i + 1] : t0;
        const float span = t1 - t0;
        const Vec2 pa0 = positionAt(ta, ka, t0), pb0 = positionAt(tb, kb, t0);
        size_t ka1 = ka, kb1 = kb;
        const Vec2 pa1 = positionAt(ta, ka1, t1), pb1 = positionAt(tb, kb1, t1);
        const Vec2 va = span > 0 ? (pa1 - pa0) / span : Vec2{}, vb = span > 0 ? (pb1 - pb0) / span : Vec2{};
        const Vec2 d0 = pa0 - pb0, dv = va - vb;

        float lo = 0, hi = span;
        // Boxes touch (edges included, as the crash test has it).
        clip(lo, hi, d0.x, dv.x, b.box.minX() - a.box.maxX(), b.box.maxX() - a.box.minX());
        clip(lo, hi, d0.y, dv.y, b.box.minY() - a.box.maxY(), b.box.maxY() - a.box.minY());
        // Both centres inside the field.
        clip(lo, hi, pa0.x, va.x, field.minX(), field.maxX());
        clip(lo, hi, pa0.y, va.y, field.minY(), field.maxY());
        clip(lo, hi, pb0.x, vb.x, field.minX(), field.maxX());
        clip(lo, hi, pb0.y, vb.y, field.minY(), field.maxY());
        // Pieces are walked in time order, so the first hit is the earliest; planes already
        // touching inside the field at t0 give lo = 0.
        if (lo <= hi) return t0 + lo;
    }
    return std::nullopt;
}

std::vector<Conflict> predictConflicts(const std::vector<Course>& courses, const Rect& field, float horizon) {
    std::vector<Conflict> out;
    for (size_t i = 0; i < courses.size(); ++i)
        for (size_t j = i + 1; j < courses.size(); ++j)
            if (auto t = firstMeeting(courses[i], courses[j], field, horizon))
                out.push_back({int(i), int(j), *t});
    return out;
}

namespace {

Rect boundsOf(const std::vector<Vec2>& line) {
    float x0 = line[0].x, x1 = x0, y0 = line[0].y, y1 = y0;
    for (Vec2 p : line) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool boxesMeet(Vec2 a0, Vec2 a1, Vec2 b0, Vec2 b1) {
    return std::max(a0.x, a1.x) >= std::min(b0.x, b1.x) && std::max(b0.x, b1.x) >= std::min(a0.x, a1.x) &&
           std::max(a0.y, a1.y) >= std::min(b0.y, b1.y) && std::max(b0.y, b1.y) >= std::min(a0.y, a1.y);
}

std::optional<Vec2> crossing(Vec2 a0, Vec2 a1, Vec2 b0, Vec2 b1) {
    if (!boxesMeet(a0, a1, b0, b1)) return std::nullopt;
    const Vec2 r = a1 - a0, s = b1 - b0;
    const float denom = r.cross(s);
    if (std::fabs(denom) < 1e-6f) return std::nullopt;  // parallel stretches do not cross
    const Vec2 q = b0 - a0;
    // t and u are the shares of each stretch at which they meet. For (0, 0) to (10, 0) and (5, -5)
    // to (5, 5) both are 0.5, which gives (5, 0).
    const float t = q.cross(s) / denom, u = q.cross(r) / denom;
    if (t < 0 || t > 1 || u < 0 || u > 1) return std::nullopt;
    return a0 + r * t;
}

}  // namespace

std::vector<Vec2> lineCrossings(const std::vector<std::vector<Vec2>>& lines, size_t limit) {
    std::vector<Vec2> out;
    std::vector<Rect> bounds;
    bounds.reserve(lines.size());
    // Lines too short to cross get a placeholder, so that bounds keeps the same indices as lines.
    for (const auto& l : lines) bounds.push_back(l.size() >= 2 ? boundsOf(l) : Rect{});
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].size() < 2) continue;
        for (size_t j = i + 1; j < lines.size(); ++j) {
            if (lines[j].size() < 2 || !bounds[i].intersects(bounds[j])) continue;
            for (size_t p = 0; p + 1 < lines[i].size(); ++p) {
                for (size_t q = 0; q + 1 < lines[j].size(); ++q) {
                    auto at = crossing(lines[i][p], lines[i][p + 1], lines[j][q], lines[j][q + 1]);
                    if (!at) continue;
                    // A crossing on a shared corner is found on both stretches: keep one.
                    const bool seen = std::any_of(out.begin(), out.end(), [&](Vec2 o) { return o.distance(*at) < 1; });
                    // out holds the crossings of all pairs, so three lines meeting at one spot
                    // also give a single point.
                    if (seen) continue;
                    out.push_back(*at);
                    if (out.size() >= limit) return out;
                }
            }
        }
    }
    return out;
}

float conflictPingInterval(float timeToMeet) {
    // The interval is 0.22 at contact, 0.56 half-way to the horizon and 0.9 from the horizon on;
    // the clamp keeps it within those ends.
    const float t = std::clamp(timeToMeet, 0.0f, kConflictHorizon);
    return 0.22f + (0.9f - 0.22f) * (t / kConflictHorizon);
}

}  // namespace play
