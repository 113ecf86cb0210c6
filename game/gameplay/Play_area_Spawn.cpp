// Planes entering the field: creation, entry point, the heading back from outside the screen,
// the helicopter rotor and the waves of the spawner.

#include "action/Action.h"
#include "base/Log.h"
#include "base/Random.h"
#include "base/TextNumber.h"
#include "gameplay/Play_area.h"
#include "gameplay/PlayRules.h"
#include "scene/Sprite.h"
#include "shell/GameState.h"
#include "shell/Layout.h"

using namespace eng;

namespace {

// Fills the plane slots one by one from a timer. Plane_Create builds the plane in the next slot,
// and the first plane starts the first timer. After that landPlane passes the number of landed
// planes to Spawn_Wave_Step, which may start the timer of the next wave.
void startSpawner(Play_area* area, const play::SpawnTimer& t) {
    area->schedule("Plane_Create", [area](float dt) { area->Plane_Create(dt); }, t.interval, t.repeat);
}

}  // namespace

void Play_area::Plane_Create(float) {
    // Slot 0 is never filled, so 10 slots would hold 9 planes. Testing before the increment keeps
    // spawnedCount on the last used slot.
    if (spawnedCount + 1 >= kPlaneSlots) {
        ENG_LOG("Play_area: all %d plane slots are used; no more planes", kPlaneSlots - 1);
        return;
    }
    const int n = ++spawnedCount;
    const int k = Random::range(1, runwayCount);
    const float rx = layout::rx(), ry = layout::ry(), s = layout::scale();

    planes[n].path.clear();
    planes[n].path.reserve(kPathCapacity);

    const int model = Shop_Hint_Int[k];
    auto* plane = Sprite::create(eng::textnum::numbered("Use_Plane_%d.png", model));
    plane->setScale(rx, ry);
    // Stored before Plane_Start_Pos, which reads the sprite from the slot.
    planes[n].sprite = plane;
    Plane_Start_Pos(n);
    // The tag is the runway number, which later selects the line's colour, the hint and the guide
    // dots.
    plane->setTag(k);
    gameLayer->addChild(plane, 2, k);

    auto* shadow = Sprite::create(eng::textnum::numbered("Use_Plane_Sadow_%d.png", model));
    shadow->setScale(rx, ry);
    shadow->setPosition(54 * rx, 25 * ry);
    // The shadow must be attached before Plane_Animation, which finds it by this tag.
    plane->addChild(shadow, -1, kTagShadow);

    if (k == 2) Plane_Animation(plane);

    auto* marker = Sprite::create("DOT.png");
    marker->setPosition(plane->contentSize().width / 2, plane->contentSize().height / 2);
    marker->setColor({255, 0, 0});
    marker->setScale(2.5f * s);
    marker->setOpacity(100);
    marker->setVisible(false);
    marker->setName("Warning");  // found by name in tests and tools
    plane->addChild(marker, 5);
    marker->runAction(repeatForever(sequence(scaleTo(0.2f, 2.4f * s), scaleTo(0.2f, 2.5f * s))));
    planes[n].warning = marker;

    if (n == 1) {
        spawnWave = 1;
        const play::SpawnTimer first = play::firstSpawnTimer(planeTotal);
        if (first.start) startSpawner(this, first);
    }
}

void Play_area::Spawn_Wave_Step(int landed) {
    const play::SpawnTimer next = play::spawnWaveStep(planeTotal, landed, spawnWave);
    if (!next.start) return;
    // The wave advances only when a timer starts, so other landings leave it unchanged.
    spawnWave = next.wave;
    startSpawner(this, next);
}

void Play_area::Plane_Start_Pos(int n) {
    Sprite* plane = planes[n].sprite;
    plane->setName("First");
    const int a = Random::range(1, 2);
    const int b = Random::range(1, 2);
    const int x = Random::range(150, 500);
    const int y = Random::range(150, 1000);
    // The picks are in unscaled layout units and get scaled below; the first plane is flagged to
    // entryPoint.
    const Vec2 p = play::entryPoint(n == 1, a, b, x, y);
    plane->setPosition(p.x * layout::rx(), p.y * layout::ry());
}

void Play_area::Set_Rotation_OutofScreen(int n) {
    Sprite* plane = planes[n].sprite;
    const play::HeadingRange h = play::headingBackToField(plane->position());
    if (!h.change) return;
    plane->setRotation(float(Random::range(h.lo, h.hi)));
}

void Play_area::Plane_Animation(Sprite* plane) {
    plane->runAction(animate(planeFrames, 0.05f, 4294967295u));
    if (Node* shadow = plane->getChildByTag(kTagShadow)) {
        // stopPlane stops the plane's own actions and then calls this again, so without this stop
        // the shadow would gather a second animation.
        shadow->stopAllActions();
        shadow->runAction(animate(shadowFrames, 0.05f, 4294967295u));
    }
}
