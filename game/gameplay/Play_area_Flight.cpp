// A plane flying its path leg by leg, the start of its landing and the landing itself.
#include <algorithm>

#include "action/Action.h"
#include "audio/Audio.h"
#include "base/Random.h"
#include "gameplay/Play_area.h"
#include "gameplay/PlayRules.h"
#include "gameplay/Play_guidance.h"
#include "scene/Label.h"
#include "scene/ParticleSystem.h"
#include "scene/Sprite.h"

using namespace eng;

void Play_area::rotateNodeToPoint(Vec2 to, Vec2 from, float t, Sprite* sprite) {
    const float target = play::facingRotation(from, to, sprite->rotation());
    sprite->runAction(rotateTo(t * play::kTurnSecondsPerUnit, target));
}

void Play_area::move_ball(int n, Sprite* plane) {
    if (n <= 0 || n >= kPlaneSlots || !plane) return;
    Plane& slot = planes[n];
    const int i = ++slot.pathIndex;
    const int count = int(slot.path.size());
    const int k = plane->tag();

    if (i < count) {
        // Landing start: five points before the runway's approach.
        // A line locked so late that the plane is already past that point lands from its next
        // leg: it must never fly over its runway at full size and on off the screen.
        if (slot.state == kLocked && i >= count - (guideDotCount[k] + play::kLandingLead)) {
            slot.state = kLanding;
            if (plane->name() == "Second" && (k == 1 || k == 3)) {
                plane->setName("DK");
                Audio::instance().playEffect("airplane_landing.mp3");
            }
            plane->runAction(scaleTo(6.0f, 0.0f));
        }
        const Vec2 to = slot.path[size_t(i)];
        const float d = slot.previousPoint.distance(to);
        plane->runAction(sequence(moveTo(d * play::secondsPerUnit(k), to), callFunc([this, n, plane] {
                                      move_ball(n, plane);
                                  })))->setTag(kTagLeg);
        rotateNodeToPoint(to, slot.previousPoint, d, plane);
        slot.previousPoint = to;
        return;
    }

    // The end of the path. While the finger that draws it is still down, the plane holds at its
    // last point and goes on with the next one the finger adds (never frozen with a dead line).
    if (selectedPlane == n && slot.state == kFree) {
        slot.pathIndex = std::max(0, count - 1);
        slot.waitingForLine = true;
        return;
    }
    slot.moveCount = 0;
    if (slot.pathLayer) {
        slot.pathLayer->removeFromParent();
        slot.pathLayer = nullptr;
    }
    slot.path.clear();
    slot.pathIndex = 0;
    if (slot.state != kLanding) {
        stopPlane(n);
        return;
    }
    landPlane(n, plane);
}

void Play_area::landPlane(int n, Sprite* plane) {
    Plane& slot = planes[n];
    slot.state = kLanded;
    stopPlane(n);
    Audio::instance().playEffect("vegetable sparkle 3.mp3");
    plane->setScale(0);

    landingBurst->setPosition(plane->position());
    landingBurst->resetSystem();

    const int x = Random::range(9000, 9999);
    const int y = Random::range(9000, 9999);
    plane->setPosition(float(x), float(y));

    int down = 0;
    for (int j = 1; j <= planeTotal && j < kPlaneSlots; ++j)
        if (planes[j].state == kLanded) ++down;
    landedCount = down;

    if (landedCount == planeTotal) {
        runAction(sequence(delay(1.0f), callFunc([this] { View_Complate(1); })));
        resultPopup.prepareFor(1);
    } else {
        Spawn_Wave_Step(landedCount);
    }

    counterLabel->setString(counterText());
    if (auto* guidance = Play_guidance::of(this)) guidance->onLanding(n, plane->tag());
}
