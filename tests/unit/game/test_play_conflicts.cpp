/*
 * Checks when two planes on predicted courses first meet, where drawn lines cross, how quickly
 * warnings ping, and how recorded frames play back. The conflict tests build courses by hand and
 * compare each predicted time with one worked out from distance and speed. The recorder tests feed
 * in frames holding a single plane, then read them back by index or by time. The tests share no
 * state beyond the constant field rectangle.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "gameplay/Conflicts.h"
#include "field/PlayRules.h"

using namespace play;
using eng::Rect;
using eng::Vec2;

namespace {

// Spans x 100 to 640 and y 100 to 1100, which is why the courses at x = 50 below count as outside.
const Rect kField = fieldRect(1, 1);

// Both planes of a pair get the same 63 x 63 box, taken at the origin, so whether they touch
// depends on the difference of their positions alone. An empty ahead with speed 0 is a plane
// standing still.
Course course(Vec2 at, std::vector<Vec2> ahead, float speed, Vec2 beyond = {}, bool lands = false) {
    Course c;
    c.position = at;
    c.ahead = std::move(ahead);
    c.speed = speed;
    c.beyond = beyond;
    c.landsAtEnd = lands;
    c.box = proximityRect({0, 0}, {90, 90}, kCrashFactor);
    return c;
}

}  // namespace

TEST(Conflicts, FirstMeetingOfTwoCourses) {
    // 90 x 90 planes: their crash boxes (63 wide) touch when the centres are 63 apart on both axes.
    struct Case {
        const char* what;
        Course a, b;
        // Empty when no meeting may be reported: too late, too far apart, outside the field or
        // landing.
        std::optional<float> expected;
    } cases[] = {
        {"head-on, 400 apart at 100 u/s each: boxes meet at a gap of 63",
         course({100, 500}, {{600, 500}}, 100), course({500, 500}, {{0, 500}}, 100), (400 - 63) / 200.f},
        {"head-on but 600 apart: beyond the two seconds",
         course({0, 500}, {{700, 500}}, 100), course({600, 500}, {{0, 500}}, 100), std::nullopt},
        {"side by side 150 apart, same way", course({200, 300}, {{200, 900}}, 143), course({350, 300}, {{350, 900}}, 143),
         std::nullopt},
        {"side by side 150 apart, opposite ways", course({200, 300}, {{200, 900}}, 143),
         course({350, 900}, {{350, 300}}, 143), std::nullopt},
        {"touching now", course({300, 500}, {}, 0), course({340, 520}, {}, 0), 0.f},
        {"a turn brings one into the other's way",
         course({200, 500}, {{300, 500}, {300, 700}}, 200), course({300, 720}, {}, 0), 0.5f + (720 - 63 - 500) / 200.f},
        {"the line ends and the plane keeps going on its new course",
         course({200, 500}, {{300, 500}}, 100, {1, 0}), course({400, 500}, {}, 0), (400 - 63 - 200) / 100.f},
        {"the line ends on the runway: landing planes never crash",
         course({200, 500}, {{300, 500}}, 100, {1, 0}, true), course({400, 500}, {}, 0), std::nullopt},
        {"meeting outside the field does not count", course({50, 500}, {{50, 900}}, 100),
         course({50, 700}, {}, 0), std::nullopt},
        {"a plane still outside flies in and meets inside", course({-100, 500}, {{600, 500}}, 200),
         course({150, 500}, {}, 0), 1.f},
    };
    // In the turn case the plane needs 0.5 s for the 100 units to the corner, then climbs from y
    // 500 to 657, 63 short of the other: 157 / 200 = 0.785 s more. In the last case the boxes
    // already touch at x = 87, after 0.935 s, but the meeting counts from x = 100, the field's
    // edge, at 1 s.
    for (const Case& c : cases) {
        const auto got = firstMeeting(c.a, c.b, kField, kConflictHorizon);
        // Stops the test on a mismatch, so the expected value below is never read while empty.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.what;
        if (got) {
            EXPECT_NEAR(*got, *c.expected, 1e-3) << c.what;
        }
        // The question is the same from either plane.
        const auto back = firstMeeting(c.b, c.a, kField, kConflictHorizon);
        ASSERT_EQ(back.has_value(), got.has_value()) << c.what;
        if (back) {
            EXPECT_NEAR(*back, *got, 1e-3) << c.what;
        }
    }
}

TEST(Conflicts, PredictsOnlyThePairsThatMeet) {
    // In two seconds plane 2 sinks 100 units, to y 800, and is still 300 above the other two.
    std::vector<Course> courses = {
        course({100, 500}, {{600, 500}}, 100),  // 0 meets 1 head-on
        course({500, 500}, {{0, 500}}, 100),
        course({200, 900}, {{200, 300}}, 50),   // 2 flies alone, 400 above the others' meeting
    };
    const auto found = predictConflicts(courses, kField);
    ASSERT_EQ(found.size(), 1u);
    // a and b are indices into courses, with the lower one first.
    EXPECT_EQ(found[0].a, 0);
    EXPECT_EQ(found[0].b, 1);
    EXPECT_NEAR(found[0].time, 337 / 200.f, 1e-3);
}

TEST(Conflicts, WhereDrawnLinesCross) {
    const std::vector<Vec2> diagonal = {{0, 0}, {100, 100}, {200, 200}};
    const std::vector<Vec2> across = {{0, 200}, {200, 0}};
    const std::vector<Vec2> beside = {{0, 50}, {150, 200}};
    // The crossing at (100, 100) lies on the middle point of diagonal, where two of its segments
    // join, and must still be reported once.
    auto found = lineCrossings({diagonal, across, beside});
    ASSERT_EQ(found.size(), 2u);  // diagonal x across at (100, 100), across x beside; beside runs parallel to diagonal
    EXPECT_NEAR(found[0].x, 100, 1e-3);
    EXPECT_NEAR(found[0].y, 100, 1e-3);
    // Along across x + y is 200 and along beside y is x + 50, so they cross at x = 75, y = 125.
    EXPECT_NEAR(found[1].x, 75, 1e-3);
    EXPECT_NEAR(found[1].y, 125, 1e-3);
    // A line crossing itself is not two lines crossing; a point or nothing is no line.
    EXPECT_TRUE(lineCrossings({{{0, 0}, {100, 100}, {100, 0}, {0, 100}}, {{5, 5}}, {}}).empty());
    // The second argument caps the result: one crossing comes back of the two found above.
    EXPECT_EQ(lineCrossings({diagonal, across, beside}, 1).size(), 1u);
}

TEST(Conflicts, WarningPingsQuickenAsThePlanesClose) {
    EXPECT_GT(conflictPingInterval(kConflictHorizon), conflictPingInterval(1));
    EXPECT_GT(conflictPingInterval(1), conflictPingInterval(0.2f));
    // Times outside the range from 0 to the horizon give the interval of the nearer end.
    EXPECT_FLOAT_EQ(conflictPingInterval(-1), conflictPingInterval(0));
    EXPECT_FLOAT_EQ(conflictPingInterval(9), conflictPingInterval(kConflictHorizon));
    EXPECT_GE(conflictPingInterval(0), 0.2f);  // never a buzz
}

// ---- the recorder behind the crash replay

#include "gameplay/Recorder.h"

namespace {

FieldShot shotAt(float t, Vec2 at, float rotation = 0, std::vector<Vec2> line = {}) {
    FieldShot f;
    f.time = t;
    PlaneShot p;
    p.number = 1;
    p.kind = 1;
    p.position = at;
    p.rotation = rotation;
    // Each call allocates its own line, so two frames can share a pointer only if the recorder
    // merged equal lines. Without points the pointer stays null.
    if (!line.empty()) p.line = std::make_shared<const std::vector<Vec2>>(std::move(line));
    f.planes.push_back(p);
    return f;
}

}  // namespace

TEST(Recorder, KeepsTheLastSecondsAndPlacesPlanesBetweenFrames) {
    Recorder rec(5.0f);
    // The x position equals the frame number, so a looked-up position tells which frame it came
    // from.
    for (int k = 0; k <= 600; ++k) rec.record(shotAt(float(k) / 60, {float(k), 100}, 0, {{0, 0}, {10, 10}}));
    EXPECT_NEAR(rec.endTime(), 10, 1e-4);
    EXPECT_NEAR(rec.startTime(), 5, 1e-3);
    // Five seconds at 60 frames each, plus one because both ends are kept: frames 300 to 600.
    EXPECT_EQ(rec.size(), 301u);
    // An unchanged line is stored once for all the frames.
    EXPECT_EQ(rec.frame(0).planes[0].line, rec.frame(rec.size() - 1).planes[0].line);

    // On a recorded frame exactly where it was; between two, between their places.
    EXPECT_FLOAT_EQ(rec.at(rec.frame(30).time).planes[0].position.x, rec.frame(30).planes[0].position.x);
    // Neighbouring frames are one unit apart, so halfway in time is 0.5 further on.
    const float mid = (rec.frame(30).time + rec.frame(31).time) / 2;
    EXPECT_NEAR(rec.at(mid).planes[0].position.x, (rec.frame(30).planes[0].position.x + 0.5f), 1e-3);
    // Before and after the span: its first and last frames.
    EXPECT_FLOAT_EQ(rec.at(0).planes[0].position.x, 300);
    EXPECT_FLOAT_EQ(rec.at(99).planes[0].position.x, 600);
}

TEST(Recorder, TurnsTheShortWayAndNeverSlidesAJump) {
    Recorder rec;
    rec.record(shotAt(0, {100, 100}, 170));
    rec.record(shotAt(1, {110, 100}, -170));
    EXPECT_NEAR(rec.at(0.5f).planes[0].rotation, 180, 1e-3);  // through 180, not through 0
    rec.record(shotAt(2, {9500, 9500}));                      // landed and parked far away
    // The earlier place holds until the next frame; blending would put the plane at x = 4805.
    EXPECT_FLOAT_EQ(rec.at(1.5f).planes[0].position.x, 110);
}
