// The play field on its own: no director, no nodes, only the rules stepping plain data, as tools
// and tests use it. A win, a crash, a landing, and the edges of the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "base/Random.h"
#include "field/Field.h"

using eng::Vec2;
using field::Event;
using field::Field;
using field::PlaneState;

namespace {

// Sixty steps of this size make one second of play, so the frame counts in the tests read as
// seconds: 60 is 1 s and 180 is 3 s.
constexpr float kFrame = 1.0f / 60;

/// One runway whose target is at (310, 300) with its approach going down from there; planes are
/// 90 x 90 like the game's art.
field::Setup oneRunway(int planes) {
    field::Setup s;
    s.planeTotal = planes;
    s.runwayCount = 1;
    // Runways are counted from 1 here, as planes are, so entry 0 stays unset.
    field::RunwaySetup& r = s.runways[1];
    r.target = {300, 290, 20, 20};
    // Ten points 20 apart, from the target's centre downwards: k = 1 gives y = 300 and k = 10
    // gives y = 120.
    for (int k = 1; k <= 10; ++k) r.approach.push_back({310, 300 - 20.f * float(k - 1)});
    r.hint.rest = {520, 250};
    r.hint.glide = {540, 250};
    r.hint.frames = {{90, 90}};
    for (int k = 1; k <= 3; ++k) s.planeFrames[k] = {{90, 90}};
    // Replaces the single frame the loop has just given entry 2, so it must come after the loop.
    // This one has three frames of the same size.
    s.planeFrames[2] = {{90, 90}, {90, 90}, {90, 90}};
    s.dot = {40, 40};
    s.coinFront = s.coinBack = {60, 60};
    s.cloud = {200, 120};
    s.coinIcon = {538, 1085};
    return s;
}

// Runs a field and keeps every event its steps give out, in order, so that a test can count them
// after any number of frames.
struct Play {
    explicit Play(const field::Setup& s) : f(s) {}
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            f.step(kFrame);
            // Events are drained after each step and added to the list, so counts cover the whole
            // run, not just the last frame. The list of things made is emptied too and dropped,
            // since no nodes are built here.
            for (const Event& e : f.takeEvents()) events.push_back(e);
            f.takeMade();
        }
    }
    int count(Event::Type t) const {
        return int(std::count_if(events.begin(), events.end(), [t](const Event& e) { return e.type == t; }));
    }
    /// Plane n standing at p facing `rotation`, with no course.
    void place(int n, Vec2 p, float rotation = 0) {
        field::Plane& plane = f.plane(n);
        // Running actions are stopped before the position is set, so that none left from the spawn
        // carries the plane away from p. The path and its index are reset together, or the index
        // could point past an emptied path.
        plane.body->stopAll();
        plane.body->position = p;
        plane.body->rotation = rotation;
        plane.path.clear();
        plane.pathIndex = 0;
    }
    Field f;
    std::vector<Event> events;
};

}  // namespace

TEST(Field, ALineOntoTheRunwayLandsThePlaneAndTheWinFollowsASecondLater) {
    eng::Random::seed(5);
    Play run(oneRunway(1));
    run.frames(60);
    ASSERT_EQ(run.f.spawnedCount(), 1) << "the first plane at 1 s";
    // The plane stands straight above the target, and the touch begins at its very centre so that
    // it is the one picked up.
    run.place(1, {310, 700}, 180);
    run.f.began({310, 700});
    ASSERT_EQ(run.f.selectedPlane(), 1);
    // Draws the line down in steps of 20, at most 20 moves from 680 to 300, with one frame after
    // each. It stops as soon as the plane is no longer free, so no move follows the lock.
    for (float y = 680; y >= 300 && run.f.plane(1).state == PlaneState::Free; y -= 20) {
        run.f.moved({310, y});
        run.frames(1);
    }
    ASSERT_EQ(run.f.plane(1).state, PlaneState::Locked);
    EXPECT_TRUE(run.f.plane(1).greyed);
    // The lock itself lets go of the plane: the finger is still down here, as ended() comes only
    // afterwards.
    EXPECT_EQ(run.f.selectedPlane(), 0);
    EXPECT_GT(run.f.pen().position.x, 8999) << "the pen is parked";
    run.f.ended();

    // Capped at 30 s of play, so a plane that never lands fails the next check instead of hanging
    // the test.
    for (int i = 0; i < 30 * 60 && run.f.plane(1).state != PlaneState::Landed; ++i) run.frames(1);
    ASSERT_EQ(run.f.plane(1).state, PlaneState::Landed);
    EXPECT_EQ(run.f.landedCount(), 1);
    EXPECT_EQ(run.f.plane(1).body->scaleX, 0);
    EXPECT_GE(run.f.plane(1).body->position.x, 9000) << "parked far outside";
    ASSERT_EQ(run.count(Event::Landed), 1);
    EXPECT_TRUE(std::find_if(run.events.begin(), run.events.end(), [](const Event& e) {
                    return e.type == Event::Landed && e.last;
                }) != run.events.end());
    EXPECT_FALSE(run.f.resultOpen());
    // The loop above stopped on the very frame of the landing, so 59 more frames fall just short
    // of a second and the 60th completes it.
    run.frames(59);
    EXPECT_EQ(run.count(Event::Won), 0);
    run.frames(1);
    EXPECT_EQ(run.count(Event::Won), 1) << "the win shows a second after the last landing";
    EXPECT_TRUE(run.f.resultOpen());
}

TEST(Field, TwoPlanesTooCloseInTheFieldCrashAndTheFieldHolds) {
    eng::Random::seed(5);
    Play run(oneRunway(2));
    run.frames(180);
    ASSERT_EQ(run.f.spawnedCount(), 2);
    // The centres are 40 apart while each plane is 90 wide, so the two overlap from the first
    // step.
    run.place(1, {300, 600}, 45);
    run.place(2, {340, 600}, 45);
    // The crash takes two steps: the first only starts the marker's flash, and the second shows
    // the marker and reports the crash.
    run.frames(1);
    EXPECT_EQ(run.f.plane(1).marker->running(), 1) << "the warning flash set going";
    EXPECT_EQ(run.count(Event::Crashed), 0);
    run.frames(1);
    EXPECT_TRUE(run.f.plane(1).marker->visible) << "shown";
    ASSERT_EQ(run.count(Event::Crashed), 1);
    EXPECT_TRUE(run.f.over());
    EXPECT_TRUE(run.f.resultOpen());
    const Vec2 at = run.f.plane(1).body->position;
    run.frames(120);
    EXPECT_EQ(run.f.plane(1).body->position, at) << "held where it crashed";
    EXPECT_EQ(run.count(Event::Crashed), 1) << "once";
}

TEST(Field, TwoStepsInAFrameAreTwoFramesOfPlay) {
    // Two steps in one frame are two frames of their own: the field knows nothing of frames.
    eng::Random::seed(9);
    Play a(oneRunway(1));
    for (int i = 0; i < 240; ++i) a.frames(1);
    // The random engine is shared, so it is seeded again before the second field is built. Both
    // runs then draw the same numbers.
    eng::Random::seed(9);
    Play b(oneRunway(1));
    for (int i = 0; i < 120; ++i) {
        // Same 240 steps as the first run, but events and made planes are never taken in between:
        // leaving them must not alter the flight.
        b.f.step(kFrame);
        b.f.step(kFrame);
    }
    ASSERT_EQ(a.f.spawnedCount(), b.f.spawnedCount());
    for (int n = 1; n <= a.f.spawnedCount(); ++n) EXPECT_EQ(a.f.plane(n).body->position, b.f.plane(n).body->position);
}

// Visible planes near the left and bottom edges warn and crash; planes off the screen never do.
TEST(Field, PlanesAtTheEdgesWarnAndCrashByTheirOwnFootprint) {
    // Planes reach 45 either side of their centre. One at x = 75 covers 30 to 120 and is partly in
    // view, while one at x = -50 ends at -5 and is wholly outside.
    struct Case {
        Vec2 a, b;
        bool crash;
        const char* what;
    } cases[] = {
        {{75, 600}, {75, 640}, true, "head-on down x = 75: centres left of the field, planes on it"},
        {{160, 600}, {160, 640}, true, "the same at x = 160"},
        {{400, 80}, {440, 80}, true, "along the bottom edge, centres below the field"},
        {{-50, 600}, {-50, 640}, false, "wholly off the screen on the left"},
        {{700, 600}, {700, 640}, false, "wholly off the screen on the right"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::Random::seed(5);
        Play run(oneRunway(2));
        run.frames(180);
        run.place(1, c.a, 180);
        run.place(2, c.b, 0);
        // Two frames, since a crash is reported on the second step of an overlap. The harmless
        // pairs get the same time and must stay unmarked.
        run.frames(2);
        EXPECT_EQ(run.count(Event::Crashed), c.crash ? 1 : 0);
        EXPECT_EQ(run.f.plane(1).marker->visible, c.crash);
    }
}
