#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "field/PlayRules.h"

using namespace play;
using eng::Vec2;

TEST(PlayRules, HeadingsFollowTheEngineRotationConvention) {
    // Clockwise degrees from +x, negated atan2: east 0, north -90, south 90, west 180.
    EXPECT_NEAR(angleOfTwoVectors({0, 0}, {10, 0}), 0, 1e-4);
    EXPECT_NEAR(angleOfTwoVectors({0, 0}, {0, 10}), -90, 1e-3);
    EXPECT_NEAR(angleOfTwoVectors({0, 0}, {0, -10}), 90, 1e-3);
    EXPECT_NEAR(std::fabs(angleOfTwoVectors({5, 5}, {-5, 5})), 180, 1e-3);

    struct { float a, b, d; } diffs[] = {{10, 5, 5}, {180, 0, -180}, {-180, 0, -180}, {190, 0, -170},
                                         {-181, 0, 179}, {179.5f, 0, 179.5f}, {0, 270, 90}};
    for (auto c : diffs) EXPECT_FLOAT_EQ(angleDifference(c.a, c.b), c.d) << c.a << " - " << c.b;

    EXPECT_FLOAT_EQ(currentAngle(180), -180);
    EXPECT_FLOAT_EQ(currentAngle(450), 90);
    EXPECT_FLOAT_EQ(currentAngle(-181), 179);
    EXPECT_FLOAT_EQ(currentAngle(-180), -180);
}

TEST(PlayRules, FacingRuleTurnsUpwardArtTowardsTheTarget) {
    struct { Vec2 to; float current, expected; } cases[] = {
        {{0, 100}, 0, 0},        // straight up: no turn
        {{100, 0}, 0, 90},       // east
        {{0, -100}, 0, 180},     // south
        {{-100, 0}, 0, -90},     // west
        {{100, 100}, 0, 45},     // north-east
        {{0, 100}, 350, 0},      // from -10: a short turn right
        {{0, 100}, 170, 360},    // from 170: north, reached by turning on past 270
        {{100, 0}, -170, 90},
        {{-100, 0}, 200, -90},   // from -160: a short turn
    };
    for (auto c : cases) {
        EXPECT_NEAR(facingRotation({0, 0}, c.to, c.current), c.expected, 1e-3)
            << "to (" << c.to.x << ", " << c.to.y << ") from rotation " << c.current;
    }
}

TEST(PlayRules, LegTimesByKind) {
    // A 140-unit leg: 0.98 s, 2.8 s, 1.4 s; the turn always 1.4 s.
    EXPECT_NEAR(140 * secondsPerUnit(1), 0.98, 1e-5);
    EXPECT_NEAR(140 * secondsPerUnit(2), 2.8, 1e-5);
    EXPECT_NEAR(140 * secondsPerUnit(3), 1.4, 1e-5);
    EXPECT_NEAR(140 * kTurnSecondsPerUnit, 1.4, 1e-5);
}

TEST(PlayRules, FirstSpawnTimerByPlaneTotal) {
    struct { int t; bool start; float interval; unsigned repeat; } cases[] = {
        {1, true, 2, 0}, {5, true, 2, 4}, {9, true, 2, 8}, {10, true, 3, 9}, {11, true, 2, 7},
        {15, true, 2, 7}, {16, true, 3, 10}, {30, true, 3, 10}, {31, false, 0, 0}, {0, false, 0, 0}};
    for (auto c : cases) {
        SpawnTimer s = firstSpawnTimer(c.t);
        EXPECT_EQ(s.start, c.start) << "T = " << c.t;
        if (!c.start) continue;
        EXPECT_FLOAT_EQ(s.interval, c.interval) << "T = " << c.t;
        EXPECT_EQ(s.repeat, c.repeat) << "T = " << c.t;
        EXPECT_EQ(s.wave, 1);
    }
}

TEST(PlayRules, WaveStepsRearmTheSpawner) {
    struct { int t, landed, wave; bool start; float interval; unsigned repeat; int next; } cases[] = {
        {12, 3, 1, false, 0, 0, 0},   // not yet
        {12, 4, 1, true, 2, 8, 2},    // the fourth landing: 9 more runs
        {12, 5, 2, false, 0, 0, 0},   // only once
        {15, 4, 1, true, 3, 11, 2},   // 11 left: 3 s apart
        {20, 8, 1, true, 2, 8, 2},    // 12 left: more than 10, 9 runs
        {18, 8, 1, true, 3, 10, 2},   // 10 left
        {30, 8, 1, true, 2, 8, 2},    // more than 10 left: capped at 9 runs
        {30, 14, 2, false, 0, 0, 0},
        {30, 15, 2, true, 3, 15, 3},  // third wave
        {30, 16, 3, false, 0, 0, 0},
        {20, 15, 1, true, 2, 5, 2},   // first row wins over the third-wave row
        {10, 5, 1, false, 0, 0, 0},   // small levels never re-arm
    };
    for (auto c : cases) {
        SpawnTimer s = spawnWaveStep(c.t, c.landed, c.wave);
        EXPECT_EQ(s.start, c.start) << "T " << c.t << " L " << c.landed << " wave " << c.wave;
        if (!c.start) continue;
        EXPECT_FLOAT_EQ(s.interval, c.interval) << "T " << c.t << " L " << c.landed;
        EXPECT_EQ(s.repeat, c.repeat) << "T " << c.t << " L " << c.landed;
        EXPECT_EQ(s.wave, c.next);
    }
}

TEST(PlayRules, EveryLevelGetsEnoughPlanesAndNeverMoreThanTheSlots) {
    // Landing as early as each wave allows: a restart drops the old timer's remaining runs, so
    // at least L + runs planes exist after a step at landing L, and at most every run of every
    // timer happens.
    for (int t = 1; t <= 30; ++t) {
        SpawnTimer first = firstSpawnTimer(t);
        ASSERT_TRUE(first.start);
        int most = 1 + int(first.repeat) + 1;
        int least = most;
        int wave = first.wave;
        for (int landed = 1; landed < t; ++landed) {
            SpawnTimer s = spawnWaveStep(t, landed, wave);
            if (!s.start) continue;
            wave = s.wave;
            most += int(s.repeat) + 1;
            least = std::max(least, landed + int(s.repeat) + 1);
        }
        EXPECT_GE(least, t) << "T = " << t << " could run out of planes";
        EXPECT_LE(most, 37) << "T = " << t;
    }
}

TEST(PlayRules, EntryPointsLieOutsideTheScreen) {
    struct { bool first; int a, b; Vec2 expected; } cases[] = {
        {true, 2, 1, {300, -200}}, {true, 2, 2, {300, 1300}}, {true, 1, 1, {-200, 700}}, {true, 1, 2, {700, 700}},
        {false, 2, 1, {300, -500}}, {false, 2, 2, {300, 1500}}, {false, 1, 1, {-500, 700}}, {false, 1, 2, {900, 700}}};
    for (auto c : cases) EXPECT_EQ(entryPoint(c.first, c.a, c.b, 300, 700), c.expected) << c.a << "/" << c.b;
}

TEST(PlayRules, HeadingBackToTheField) {
    struct { Vec2 p; bool change; int lo, hi; } cases[] = {
        {{-60, 600}, true, 90, 140},  {{-60, 568}, true, 45, 90},    {{710, 568}, true, -90, -45},
        {{710, 569}, true, -140, -90}, {{320, -60}, true, 10, 45},   {{321, -60}, true, -45, -10},
        {{321, 1260}, true, 180, 225}, {{320, 1260}, true, 135, 180}, {{-50, -50}, false, 0, 0},
        {{700, 1250}, false, 0, 0},    {{300, 600}, false, 0, 0}};
    for (auto c : cases) {
        HeadingRange h = headingBackToField(c.p);
        EXPECT_EQ(h.change, c.change) << c.p.x << ", " << c.p.y;
        if (!c.change) continue;
        EXPECT_EQ(h.lo, c.lo) << c.p.x << ", " << c.p.y;
        EXPECT_EQ(h.hi, c.hi) << c.p.x << ", " << c.p.y;
    }
}

TEST(PlayRules, AutomaticPathDirections) {
    struct { float rotation; Vec2 dir; } cases[] = {
        {0, {1, 1}},     {45, {1, 1}},    {90.9f, {1, 1}}, {91, {0, -1}},  {135, {0, -1}}, {270, {0, -1}},
        {271, {-1, 1}},  {360, {-1, 1}},  {-45, {-1, 1}},  {-90, {0, -1}}, {-0.5f, {1, 1}},
        // Beyond a full turn (rotate-to can leave a plane there): the same direction as the remainder.
        {405, {1, 1}},   {500, {0, -1}},  {-400, {-1, 1}}};
    for (auto c : cases) EXPECT_EQ(autoPathDirection(autoPathHeading(c.rotation)), c.dir) << c.rotation;
}

TEST(PlayRules, ProximityBoxesAndBounds) {
    eng::Rect warn = proximityRect({300, 400}, {90, 90}, kWarningFactor);
    EXPECT_FLOAT_EQ(warn.minX(), 210);
    EXPECT_FLOAT_EQ(warn.minY(), 310);
    EXPECT_FLOAT_EQ(warn.size.width, 135);
    eng::Rect crash = proximityRect({300, 400}, {90, 90}, kCrashFactor);
    EXPECT_FLOAT_EQ(crash.size.height, 63);
    // Two planes 60 apart: warned and crashing; 100 apart: warned only.
    EXPECT_TRUE(crash.intersects(proximityRect({360, 400}, {90, 90}, kCrashFactor)));
    EXPECT_FALSE(crash.intersects(proximityRect({400, 400}, {90, 90}, kCrashFactor)));
    EXPECT_TRUE(warn.intersects(proximityRect({400, 400}, {90, 90}, kWarningFactor)));

    eng::Rect f = fieldRect(1, 1);
    EXPECT_EQ(f.origin, Vec2(100, 100));
    EXPECT_FLOAT_EQ(f.maxX(), 640);
    EXPECT_FLOAT_EQ(f.maxY(), 1100);
    // Two planes overlapping just beyond the right edge of the screen, their boxes short of it:
    // they would crash in the field, but out there they are not in it.
    auto box = [](Vec2 c) { return eng::Rect(c.x - 45, c.y - 45, 90, 90); };
    const Vec2 a{690, 600}, b{730, 600};
    EXPECT_TRUE(proximityRect(a, {90, 90}, kCrashFactor).intersects(proximityRect(b, {90, 90}, kCrashFactor)));
    EXPECT_FALSE(box(a).intersects(f));
    EXPECT_FALSE(box(b).intersects(f));
    // A plane whose box reaches onto the screen is in the field.
    EXPECT_TRUE(box({680, 600}).intersects(f));

    EXPECT_FALSE(beyondOuterBounds({-400, 1300}));
    EXPECT_TRUE(beyondOuterBounds({-401, 0}));
    EXPECT_TRUE(beyondOuterBounds({801, 0}));
    EXPECT_TRUE(beyondOuterBounds({0, -401}));
    EXPECT_TRUE(beyondOuterBounds({0, 1301}));
}
