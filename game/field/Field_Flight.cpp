// A plane flying its path leg by leg, the start of its landing and the landing itself.
#include <algorithm>

#include "base/Random.h"
#include "field/Field.h"

using eng::Random;
using eng::Vec2;

namespace field {

void Field::rotateNodeToPoint(Vec2 to, Vec2 from, float t, Body& body) {
    const float target = play::facingRotation(from, to, body.rotation);
    body.run(rotateTo(t * play::kTurnSecondsPerUnit, target));
}

void Field::stopPlane(int n) {
    planes_[n].body->stopAll();
    if (planes_[n].kind == 2) Plane_Animation(n);
}

void Field::move_ball(int n) {
    if (n <= 0 || n >= kPlaneSlots || !planes_[n].body) return;
    Plane& slot = planes_[n];
    Body& plane = *slot.body;
    const int i = ++slot.pathIndex;
    const int count = int(slot.path.size());
    const int k = slot.kind;

    if (i < count) {
        // Landing start: five points before the runway's approach. A line locked so late that
        // the plane is already past that point lands from its next leg: it must never fly over
        // its runway at full size and on off the screen.
        const int approach = int(setup_.runways[k].approach.size());
        if (slot.state == PlaneState::Locked && i >= count - (approach + play::kLandingLead)) {
            slot.state = PlaneState::Landing;
            if (slot.entry == Entry::Inside && (k == 1 || k == 3)) {
                slot.entry = Entry::Descending;
                sound("airplane_landing.mp3");
            }
            plane.run(scaleTo(6.0f, 0.0f));
        }
        const Vec2 to = slot.path[size_t(i)];
        const float d = slot.previousPoint.distance(to);
        plane.run(sequence(moveTo(d * play::secondsPerUnit(k), to), call([this, n] { move_ball(n); })))->setTag(kTagLeg);
        rotateNodeToPoint(to, slot.previousPoint, d, plane);
        slot.previousPoint = to;
        return;
    }

    // The end of the path. While the finger that draws it is still down, the plane holds at its
    // last point and goes on with the next one the finger adds (never frozen with a dead line).
    if (selectedPlane_ == n && slot.state == PlaneState::Free) {
        slot.pathIndex = std::max(0, count - 1);
        slot.waitingForLine = true;
        return;
    }
    slot.moveCount = 0;
    slot.line = Line{};
    slot.path.clear();
    slot.pathIndex = 0;
    if (slot.state != PlaneState::Landing) {
        stopPlane(n);
        return;
    }
    landPlane(n);
}

void Field::landPlane(int n) {
    Plane& slot = planes_[n];
    Body& plane = *slot.body;
    slot.state = PlaneState::Landed;
    stopPlane(n);
    sound("vegetable sparkle 3.mp3");
    plane.setScale(0);
    const Vec2 at = plane.position;

    const int x = Random::range(9000, 9999);
    const int y = Random::range(9000, 9999);
    plane.position = {float(x), float(y)};

    int down = 0;
    for (int j = 1; j <= setup_.planeTotal && j < kPlaneSlots; ++j)
        if (planes_[j].state == PlaneState::Landed) ++down;
    landedCount_ = down;

    const bool last = landedCount_ == setup_.planeTotal;
    if (last) {
        area_->run(sequence(wait(1.0f), call([this] {
                                resultOpen_ = !resultOpen_;
                                emit(Event::Won);
                            })));
    } else {
        Spawn_Wave_Step(landedCount_);
    }
    Event e;
        e.type = Event::Landed;
    e.plane = n;
    e.at = at;
    e.last = last;
    emit(e);
}

}  // namespace field
