/*
 * Computes headings, spawn schedules, entry points and box tests from the arguments alone; no
 * state is kept between calls. A rotation has to go through autoPathHeading() before
 * autoPathDirection() can look it up. The spawner's progress lives with the caller, which has to
 * hand the wave now running back to spawnWaveStep().
 */
#include "field/PlayRules.h"

#include <algorithm>
#include <cmath>

namespace play {

float angleOfTwoVectors(eng::Vec2 a, eng::Vec2 b) {
    return -std::atan2(b.y - a.y, b.x - a.x) * 57.29578f;
}

// One turn either way is enough while the raw difference is at least -540 and below 540: 170 -
// (-170) is 340 and comes back as -20.
float angleDifference(float a, float b) {
    float d = a - b;
    if (d >= 180) return d - 360;
    if (d < -180) return d + 360;
    return d;
}

float currentAngle(float r) {
    if (r >= 180) return r - 360;
    if (r < -180) return r + 360;
    return r;
}

// angleOfTwoVectors() gives -90 for a target straight up, so the 90 added here makes that rotation
// 0. The sum is not wrapped again: from 170 towards angle -170 it is 170 + 20 + 90 = 280.
float facingRotation(eng::Vec2 from, eng::Vec2 to, float currentRotation) {
    float c = currentAngle(currentRotation);
    return c + angleDifference(angleOfTwoVectors(from, to), c) + 90;
}

float secondsPerUnit(int kind) {
    switch (kind) {
        case 2: return 0.02f;
        case 3: return 0.01f;
        default: return 0.007f;
    }
}

SpawnTimer firstSpawnTimer(int t) {
    // Integer division: the interval is 2 seconds up to t = 9 and 3 at t = 10. A repeat of t - 1
    // makes t runs.
    if (t >= 1 && t <= 10) return {true, 2.0f + float(t / 10), unsigned(t - 1), 1};
    if (t >= 11 && t <= 15) return {true, 2.0f, 7, 1};
    if (t >= 16 && t <= 30) return {true, 3.0f, 10, 1};
    return {};
}

SpawnTimer spawnWaveStep(int t, int landed, int wave) {
    const int r = t - landed;
    if (r <= 0) return {};
    auto rest = [r](int nextWave) { return SpawnTimer{true, 2.0f + float(r / 10), unsigned(r), nextWave}; };
    if (t >= 11 && t <= 15) {
        if (landed > 3 && wave == 1) return rest(2);
        return {};
    }
    if (t >= 16 && t <= 30) {
        // With t = 30 and 8 landed, 22 remain, so wave 2 gets 9 runs; at 15 landed, wave 3 starts
        // with an interval of 3 and a repeat of 15. Testing the wave keeps further landings from
        // restarting it.
        if (landed > 7 && wave == 1) {
            if (r > 10) return {true, 2.0f, 8, 2};
            return rest(2);
        }
        if (wave == 2 && landed > 14) return rest(3);
    }
    return {};
}

eng::Vec2 entryPoint(bool first, int a, int b, int x, int y) {
    const float nearX = first ? -200.f : -500.f, farX = first ? 700.f : 900.f;
    const float nearY = first ? -200.f : -500.f, farY = first ? 1300.f : 1500.f;
    if (a == 2) return b == 1 ? eng::Vec2{float(x), nearY} : eng::Vec2{float(x), farY};
    return b == 1 ? eng::Vec2{nearX, float(y)} : eng::Vec2{farX, float(y)};
}

HeadingRange headingBackToField(eng::Vec2 p) {
    // x is tested before y, so a plane off a corner is turned by its side: (-100, -100) gets 45 to
    // 90.
    if (p.x < -50) return p.y > 568 ? HeadingRange{true, 90, 140} : HeadingRange{true, 45, 90};
    if (p.x > 700) return p.y <= 568 ? HeadingRange{true, -90, -45} : HeadingRange{true, -140, -90};
    if (p.y < -50) return p.x <= 320 ? HeadingRange{true, 10, 45} : HeadingRange{true, -45, -10};
    if (p.y > 1250) return p.x > 320 ? HeadingRange{true, 180, 225} : HeadingRange{true, 135, 180};
    return {};
}

eng::Vec2 autoPathDirection(int r) {
    if (r >= 0 && r <= 90) return {1, 1};
    if (r >= 91 && r <= 270) return {0, -1};
    if (r >= 271 && r <= 360) return {-1, 1};
    return {0, 0};
}

int autoPathHeading(float rotation) {
    // Rotate-to keeps the turn short, so a plane can come to rest beyond a full turn (up to
    // 540 degrees either way); such a heading is the same direction as its remainder, and a
    // plane left without a direction would stall in the middle of the field.
    int r = int(rotation);
    if (r < 0) r += 360;
    // 360 must stay 360: the table sends it up and left, while 0 goes up and right. Outside the
    // range, 540 becomes 180, and -450 becomes -90 above and then 270.
    if (r >= 0 && r <= 360) return r;
    r %= 360;
    return r < 0 ? r + 360 : r;
}

// The right edge is the screen's edge: planes still wholly off screen there (entering from the right)
// must not warn or crash before the player can see or touch them.
eng::Rect fieldRect(float rx, float ry) { return {100 * rx, 100 * ry, 540 * rx, 1000 * ry}; }

eng::Rect warningField(float rx, float ry) { return {100 * rx, 100 * ry, 570 * rx, 1000 * ry}; }

eng::Rect overlap(const eng::Rect& a, const eng::Rect& b) {
    const float x0 = std::max(a.minX(), b.minX()), x1 = std::min(a.maxX(), b.maxX());
    const float y0 = std::max(a.minY(), b.minY()), y1 = std::min(a.maxY(), b.maxY());
    if (x1 < x0 || y1 < y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

eng::Rect footprint(eng::Vec2 p, eng::Size c, float sx, float sy) {
    const float w = c.width * std::fabs(sx), h = c.height * std::fabs(sy);
    return {p.x - w / 2, p.y - h / 2, w, h};
}

bool countsForWarnings(const eng::Rect& own, const eng::Rect& seen) {
    return seen.size.width > 0 && seen.size.height > 0 && own.intersects(seen);
}

bool segmentTouchesRect(eng::Vec2 a, eng::Vec2 b, const eng::Rect& r) {
    // Clip the stretch against the four sides in turn (Liang-Barsky).
    double t0 = 0, t1 = 1;
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {double(a.x) - r.minX(), double(r.maxX()) - a.x, double(a.y) - r.minY(), double(r.maxY()) - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        // Negative p means the stretch enters past this side, positive that it leaves. From (0, 5)
        // to (10, 5) against x 4 to 6, t0 becomes 0.4 and t1 0.6, so an overlap remains.
        const double t = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

eng::Rect proximityRect(eng::Vec2 p, eng::Size s, float f) {
    return {p.x - s.width, p.y - s.height, f * s.width, f * s.height};
}

bool beyondOuterBounds(eng::Vec2 p) { return p.x < -400 || p.x > 800 || p.y < -400 || p.y > 1300; }

}  // namespace play
