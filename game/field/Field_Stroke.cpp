// A finger drawing a plane's path: picking the plane, laying the dotted line, locking the path
// onto the plane's runway, and letting go.
#include <cmath>

#include "base/Random.h"
#include "field/Field.h"

using eng::Random;
using eng::Rect;
using eng::Vec2;

namespace field {

void Field::parkPen() {
    const int x = Random::range(9000, 9999);
    const int y = Random::range(9000, 9999);
    pen_->position = {float(x), float(y)};
}

void Field::addDot(int n, Vec2 at, float rotation, int z) {
    Body shape;
    shape.frames = {setup_.dot};
    shape.setScale(0.3f * setup_.scale);
    shape.position = at;
    shape.rotation = rotation;
    planes_[n].line.dots.push_back({++dotId_, at, rotation, z, shape.box()});
}

void Field::began(Vec2 p) {
    for (int n = 1; n <= setup_.planeTotal && n < kPlaneSlots; ++n) {
        Plane& slot = planes_[n];
        if (!slot.body || slot.state == PlaneState::Landing) continue;
        const Rect box = slot.body->box();
        if (!box.containsPoint(p)) continue;
        const int k = slot.kind;
        // A plane sitting over its own runway's hint is left alone.
        if (hints_[k] && box.intersects(hints_[k]->box())) continue;

        sound("thread in button.mp3");
        slot.state = PlaneState::Free;
        slot.waitingForLine = false;
        selectedPlane_ = n;
        slot.moveCount = 0;
        slot.pathIndex = 0;
        stopPlane(n);
        slot.previousPoint = p;
        pen_->position = p;
        penKind_ = k;
        slot.line = Line{};
        slot.line.serial = ++serial_;
        made_.push_back({Made::Line, n, slot.line.serial});
        slot.greyed = false;
        slot.body->rotation = play::facingRotation(slot.body->position, p, slot.body->rotation);
        slot.path.clear();
        if (hints_[k]) hints_[k]->visible = true;
        return;
    }
}

bool Field::lockOntoRunway(int s, Vec2 p) {
    Plane& slot = planes_[s];
    const int k = slot.kind;
    if (k < 1 || k > setup_.runwayCount || slot.state != PlaneState::Free) return false;
    // The pen trails the finger by up to a dot's spacing: a line that ends on the target, or
    // crosses it between two dots, reaches it as much as one whose pen lands on it.
    const Rect box = setup_.runways[k].target;
    const bool reached = pen_->box().intersects(box) || box.containsPoint(p) ||
                         play::segmentTouchesRect(pen_->position, p, box);
    if (!reached) return false;

    parkPen();
    slot.state = PlaneState::Locked;
    if (slot.marker) {
        slot.marker->stopAll();
        slot.marker->visible = false;
    }
    // The runway's guide dots, top to bottom, are the approach the plane lands along.
    for (const Vec2& point : setup_.runways[k].approach) {
        slot.path.push_back(point);
        slot.greyed = true;
        if (slot.line.serial) addDot(s, point, 0, 5);
    }
    selectedPlane_ = 0;
    Event e;
    e.type = Event::Locked;
    e.plane = s;
    e.other = k;
    emit(e);
    // A brisk line can reach the runway in fewer strokes than a plane waits for before it sets
    // off: locked, it flies its line now, or it would stand where the finger took it.
    if (slot.waitingForLine) resumeWaitingPlane(s);
    else if (!slot.flying()) move_ball(s);
    return true;
}

void Field::resumeWaitingPlane(int s) {
    if (!planes_[s].waitingForLine) return;
    planes_[s].waitingForLine = false;
    move_ball(s);
}

void Field::moved(Vec2 p) {
    const int s = selectedPlane_;
    if (s <= 0 || s >= kPlaneSlots || !planes_[s].body) return;
    Plane& slot = planes_[s];
    if (slot.path.size() > kMaxDrawnPath) return;
    if (lockOntoRunway(s, p)) return;

    if (slot.line.serial) updateDots(p, s);
    slot.moveCount += 1;
    slot.path.push_back({setup_.rx * p.x, setup_.ry * p.y});
    if (slot.moveCount == 3) move_ball(s);
    else resumeWaitingPlane(s);
}

void Field::updateDots(Vec2 point, int n) {
    Body& pen = *pen_;
    const float theta = eng::degToRad(pen.rotation);
    const float h = pen.content().height * pen.scaleY;
    const Vec2 tip{pen.position.x + std::sin(theta) * h, pen.position.y + std::cos(theta) * h};
    const Vec2 d = point - tip;
    const Vec2 u = d.normalized();
    const float dots = float(int(d.length())) / 50.0f;
    if (dots <= 1) return;
    for (int i = 1; float(i) < dots; ++i) {
        const Vec2 q = tip + u * (50.0f * float(i));
        addDot(n, q, play::facingRotation(pen.position, q, 0), 0);
        pen.position = q;
        pen.rotation = 0;
    }
}

void Field::ended(bool blocked) {
    parkPen();
    if (!blocked) {
        const int s = selectedPlane_;
        // A tap or a very short drag leaves no line; nor does a line the plane has already flown
        // to its end: either way the plane goes on by itself on the next frame.
        if (s > 0 && s < kPlaneSlots && planes_[s].body) {
            Plane& slot = planes_[s];
            const bool flying = slot.flying();
            if (slot.state != PlaneState::Landing &&
                ((slot.line.serial && slot.moveCount < 3) || (!slot.path.empty() && !flying))) {
                slot.waitingForLine = false;
                slot.line = Line{};
                slot.pathIndex = 0;
                slot.moveCount = 0;
                slot.path.clear();
            }
        }
    }
    for (int r = 1; r <= setup_.runwayCount; ++r) hints_[r]->visible = false;
    selectedPlane_ = 0;
}

}  // namespace field
