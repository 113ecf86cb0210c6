// Drawing a plane's path with the finger: picking the plane, laying the dotted line, locking the
// path onto the plane's runway, and letting go.
#include <cmath>

#include "action/Action.h"
#include "audio/Audio.h"
#include "base/Random.h"
#include "gameplay/Play_aids.h"
#include "gameplay/Play_area.h"
#include "gameplay/PlayRules.h"
#include "scene/Sprite.h"
#include "shell/GameState.h"
#include "shell/Layout.h"

using namespace eng;

// Turns a finger drag into the path of one plane. onTouchesBegan picks the plane, empties its old
// line and makes it selectedPlane, with 0 meaning none. onTouchesMoved first tries lockOntoRunway,
// then lays dots and adds the point, and the third move starts the flight through move_ball. The
// pen sprite marks where the dots have got to. A lock or a lifted finger ends the selection, so a
// drag can't go on changing a plane that has left it.
float Play_area::getAngleOfTwoVectors(Vec2 a, Vec2 b) { return play::angleOfTwoVectors(a, b); }
float Play_area::getAngleDifference(float a, float b) { return play::angleDifference(a, b); }
float Play_area::getCurrentAngle(Node* node) { return play::currentAngle(node->rotation()); }

// The list must not be empty, because back() has no defined result then; the callers return early
// on an empty one.
Vec2 Play_area::lastTouchWorld(const std::vector<Touch*>& touches) const { return touches.back()->location(); }

// Between drags the pen waits at 9000 to 9999 on both axes, far from the field, so its box can't
// meet a runway target.
void Play_area::parkPen() {
    const int x = Random::range(9000, 9999);
    const int y = Random::range(9000, 9999);
    pen->setPosition(float(x), float(y));
}

// The slot needs a live pathLayer here, so callers test it first.
Sprite* Play_area::makePathDot(int n, Vec2 at, int z) {
    auto* dot = Sprite::create("DOT.png");
    dot->setPosition(at);
    dot->setColor(runwayColors[planes[n].sprite->tag()]);
    dot->setScale(0.3f * layout::scale());
    planes[n].pathLayer->addChild(dot, z, kTagPathDotBase * n);
    return dot;
}

// Stopping the actions also ends the current leg and its callback, so move_ball isn't called again
// for the old path. It ends the rotor animation as well, which is why planes with tag 2 get it
// back.
void Play_area::stopPlane(int n) {
    Sprite* plane = planes[n].sprite;
    plane->stopAllActions();
    if (plane->tag() == 2) Plane_Animation(plane);
}

void Play_area::onTouchesBegan(const std::vector<Touch*>& touches) {
    if (touches.empty() || isReviewRunning) return;
    if (background && background->numberOfRunningActions() > 0) return;
    const Vec2 world = lastTouchWorld(touches);
    const Vec2 scenePoint = convertToNodeSpace(world);
    // An open popup takes the touch before the pause button and the planes can see it.
    if (isPoppupOpen) {
        onPopupTouch(scenePoint);
        return;
    }
    if (pauseButton && pauseButton->boundingBox().containsPoint(scenePoint)) {
        onPauseButton();
        return;
    }

    const Vec2 fieldPoint = gameLayer->convertToNodeSpace(world);
    for (int n = 1; n <= planeTotal && n < kPlaneSlots; ++n) {
        Plane& slot = planes[n];
        Sprite* plane = slot.sprite;
        if (!plane || slot.state == kLanding) continue;
        if (!plane->boundingBox().containsPoint(fieldPoint)) continue;
        const int k = plane->tag();
        // A plane sitting over its own runway's hint is left alone.
        if (hints[k] && plane->boundingBox().intersects(hints[k]->boundingBox())) continue;

        Audio::instance().playEffect("thread in button.mp3");
        slot.state = kFree;
        slot.waitingForLine = false;
        selectedPlane = n;
        slot.moveCount = 0;
        // move_ball raises the index before using it, so the first leg heads for path[1].
        slot.pathIndex = 0;
        stopPlane(n);
        slot.previousPoint = fieldPoint;
        pen->setPosition(fieldPoint);
        pen->setColor(runwayColors[k]);
        if (slot.pathLayer) {
            slot.pathLayer->removeFromParent();
            slot.pathLayer = nullptr;
        }
        plane->setColor({255, 255, 255});
        slot.pathLayer = Layer::create();
        gameLayer->addChild(slot.pathLayer, 0);
        plane->setRotation(play::facingRotation(plane->position(), fieldPoint, plane->rotation()));
        slot.path.clear();
        if (hints[k]) hints[k]->setVisible(true);
        return;
    }
}

bool Play_area::lockOntoRunway(int s, Vec2 fieldPoint) {
    Plane& slot = planes[s];
    Sprite* plane = slot.sprite;
    const int k = plane->tag();
    Sprite* target = runwayDots[k][0];
    if (!target || slot.state != kFree) return false;
    // The pen trails the finger by up to a dot's spacing: a line that ends on the target, or
    // crosses it between two dots, reaches it as much as one whose pen lands on it.
    const Rect box = target->boundingBox();
    const bool reached = pen->boundingBox().intersects(box) || box.containsPoint(fieldPoint) ||
                         play::segmentTouchesRect(pen->position(), fieldPoint, box);
    if (!reached) return false;

    parkPen();
    slot.state = kLocked;
    if (Sprite* marker = slot.warning) {
        marker->stopAllActions();
        marker->setVisible(false);
    }
    // The runway's guide dots, top to bottom, are the approach the plane lands along.
    for (int j = 1; j <= guideDotCount[k]; ++j) {
        const Vec2 world = runways[k]->convertToWorldSpace(runwayDots[k][j]->position());
        const Vec2 local = convertToNodeSpace(world);
        const Vec2 point{local.x - GameLayerPositionX, local.y - GameLayerPositionY};
        slot.path.push_back(point);
        plane->setColor({150, 150, 150});
        if (slot.pathLayer) makePathDot(s, point, 5);
    }
    selectedPlane = 0;
    if (auto* aids = Play_aids::of(this)) aids->onLock(s, k);
    // A brisk line can reach the runway in fewer strokes than a plane waits for before it sets
    // off: locked, it flies its line now, or it would stand where the finger took it.
    if (slot.waitingForLine) resumeWaitingPlane(s);
    else if (!plane->getActionByTag(kTagLeg)) move_ball(s, plane);
    return true;
}

void Play_area::resumeWaitingPlane(int s) {
    if (!planes[s].waitingForLine) return;
    // Cleared before the call, since move_ball may set it again when it reaches the end of the
    // path.
    planes[s].waitingForLine = false;
    move_ball(s, planes[s].sprite);
}

void Play_area::onTouchesMoved(const std::vector<Touch*>& touches) {
    if (touches.empty() || isReviewRunning) return;
    const int s = selectedPlane;
    if (s <= 0 || s >= kPlaneSlots || !planes[s].sprite) return;
    Plane& slot = planes[s];
    if (slot.path.size() > kMaxDrawnPath) return;

    const Vec2 fieldPoint = gameLayer->convertToNodeSpace(lastTouchWorld(touches));
    // A move that locks ends here, so its own point isn't added and the approach follows straight
    // after the last drawn one.
    if (lockOntoRunway(s, fieldPoint)) return;

    if (slot.pathLayer) updateDots(fieldPoint, slot.sprite, s);
    slot.moveCount += 1;
    slot.path.push_back({layout::rx() * fieldPoint.x, layout::ry() * fieldPoint.y});
    // Two points are stored before the plane sets off. Later moves only wake a plane that has
    // caught up with the finger: with 3 points flown its index stays at 2, and the fourth point
    // becomes path[3].
    if (slot.moveCount == 3) move_ball(s, slot.sprite);
    else resumeWaitingPlane(s);
}

// Lays dots every 50 units from the pen's tip towards the finger. A gap of 120 gives 2.4, so dots
// go at 50 and 100; a gap of 50 gives 1 and lays none, leaving the distance to build up over later
// moves.
void Play_area::updateDots(Vec2 point, Sprite* plane, int n) {
    const float theta = degToRad(pen->rotation());
    const float h = pen->contentSize().height * pen->scaleY();
    const Vec2 tip{pen->position().x + std::sin(theta) * h, pen->position().y + std::cos(theta) * h};
    const Vec2 d = point - tip;
    const Vec2 u = d.normalized();
    const float dots = float(int(d.length())) / 50.0f;
    if (dots <= 1) return;
    for (int i = 1; float(i) < dots; ++i) {
        const Vec2 q = tip + u * (50.0f * float(i));
        Sprite* dot = makePathDot(n, q, 0);
        // The rotation is taken before the pen moves on to q, so each dot faces away from the one
        // before it. tip and u were fixed before the loop and don't shift with the pen.
        dot->setRotation(play::facingRotation(pen->position(), q, dot->rotation()));
        pen->setPosition(q);
        pen->setRotation(0);
    }
}

void Play_area::onTouchesEnded(const std::vector<Touch*>& touches) {
    parkPen();
    if (!isReviewRunning) {
        const int s = selectedPlane;
        // A tap or a very short drag leaves no line; nor does a line the plane has already flown
        // to its end: either way the plane goes on by itself on the next frame.
        const bool flying = s > 0 && s < kPlaneSlots && planes[s].sprite && planes[s].sprite->getActionByTag(kTagLeg);
        // After two moves moveCount is 2 and move_ball hasn't started on the line, so it is
        // dropped. A landing plane keeps its path, which move_ball is still following.
        if (s > 0 && s < kPlaneSlots && planes[s].sprite && planes[s].state != kLanding &&
            ((planes[s].pathLayer && planes[s].moveCount < 3) || (!planes[s].path.empty() && !flying))) {
            planes[s].waitingForLine = false;
            if (planes[s].pathLayer) planes[s].pathLayer->removeFromParent();
            planes[s].pathLayer = nullptr;
            planes[s].pathIndex = 0;
            planes[s].moveCount = 0;
            planes[s].path.clear();
        }
    }
    // Hints go out and the selection ends even while a review is running, when the path is left as
    // it is.
    for (int r = 1; r <= runwayCount; ++r) hints[r]->setVisible(false);
    selectedPlane = 0;
}
