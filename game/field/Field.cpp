// The field's frame, its popups' hold on it, and what comes and goes: planes, clouds, coins.
#include "field/Field.h"

#include <algorithm>

#include "base/Log.h"
#include "base/Random.h"

using eng::Random;
using eng::Vec2;

namespace field {

namespace {
constexpr unsigned kLoopsForever = 4294967295u;
}

Field::Field(const Setup& setup) : setup_(setup) {
    // Slot 0 is never used, so the highest plane number is kPlaneSlots - 1. Both clamps keep later
    // indexing by plane and by runway inside the arrays.
    setup_.planeTotal = std::clamp(setup_.planeTotal, 1, kPlaneSlots - 1);
    setup_.runwayCount = std::clamp(setup_.runwayCount, 1, kMaxRunways);
    // A model without frames gets one of zero size, so a plane's body has at least one frame.
    for (int k = 1; k <= kMaxRunways; ++k)
        if (setup_.planeFrames[k].empty()) setup_.planeFrames[k] = {eng::Size{}};
    if (setup_.screen.empty()) setup_.screen = {0, 0, 640 * setup_.rx, 1136 * setup_.ry};
    // These defaults can be replaced through setSpawnSchedule. The first is not asked until plane
    // 1 appears, so a replacement made before then governs the whole game.
    firstSchedule_ = [](int total, int, int) { return play::firstSpawnTimer(total); };
    nextSchedule_ = [](int total, int landed, int wave) { return play::spawnWaveStep(total, landed, wave); };

    area_ = makeBody(motions_);
    // Hints keep moving while hidden, so they are mid-glide whenever they are shown.
    for (int r = 1; r <= setup_.runwayCount; ++r) {
        const HintSetup& h = setup_.runways[r].hint;
        auto hint = makeBody(motions_);
        hint->position = h.rest;
        hint->rotation = h.rotation;
        hint->scaleX = h.scaleX;
        hint->scaleY = h.scaleY;
        hint->frames = h.frames.empty() ? std::vector<eng::Size>{eng::Size{}} : h.frames;
        hint->visible = false;
        // The hint of runway 2 flips through its frames in place; the others glide back and forth
        // between rest and glide.
        if (r == 2) hint->run(animate(int(hint->frames.size()), 0.2f, kLoopsForever));
        else hint->run(repeat(sequence(moveTo(0.5f, h.glide), moveTo(0.5f, h.rest)), kLoopsForever));
        hints_[r] = hint;
    }
    pen_ = makeBody(motions_);
    pen_->position = {100000, 100000};
    pen_->frames = {setup_.dot};
    pen_->setScale(0.3f * setup_.scale);

    timers_.schedule("Cloud_Create", [this](float dt) { Cloud_Create(dt); }, 10.0f, Timers::kForever, 1.5f);
    timers_.schedule("Coin_Create", [this](float dt) { Coin_Create(dt); }, 20.0f, Timers::kForever, 3.0f);
    // One plane comes by itself; it then starts the repeating spawner under this same key.
    timers_.scheduleOnce("Plane_Create", [this](float dt) { Plane_Create(dt); }, 1.0f);
}

// Motions run before the pass so that update sees this step's positions, and timers run last, so a
// body they create is first moved in the next step. Timers run even during a pause, which is why
// Cloud_Create and Coin_Create check pauseOpen_ themselves.
void Field::step(float dt) {
    ++step_;
    timers_.beginStep();
    motions_.update(dt);
    // A pause holds the whole field: nothing may warn, crash or get a new course until play
    // resumes exactly where it stood. A crash ends the pass for good.
    passRan_ = !passStopped_ && !pauseOpen_;
    if (passRan_) update();
    timers_.update(dt);
}

// The pointers are borrowed from the slots and lists that own the bodies, so use the result at
// once and do not keep it across a step.
std::vector<Body*> Field::fieldBodies() {
    std::vector<Body*> all;
    for (int n = 1; n < kPlaneSlots; ++n) {
        if (planes_[n].body) all.push_back(planes_[n].body.get());
        if (planes_[n].marker) all.push_back(planes_[n].marker.get());
    }
    for (auto& c : coins_) {
        if (c.front) all.push_back(c.front.get());
        if (c.back) all.push_back(c.back.get());
    }
    for (auto& c : clouds_) all.push_back(c.body.get());
    for (auto& h : hints_)
        if (h) all.push_back(h.get());
    all.push_back(pen_.get());
    return all;
}

void Field::freezeAll(bool frozen) {
    // Reaches only bodies that exist now; one created during a pause would start unfrozen.
    for (Body* b : fieldBodies()) b->frozen = frozen;
}

void Field::pause() {
    freezeAll(true);
    // The spawner waits with the field and goes on with the time it had left.
    timers_.hold("Plane_Create", true);
    pauseOpen_ = true;
}

// Leaves passStopped_ alone, so resuming does not restart a pass that a crash has ended.
void Field::resume() {
    pauseOpen_ = false;
    freezeAll(false);
    timers_.hold("Plane_Create", false);
}

// An empty function keeps the schedule already in place, so either one can be replaced alone.
void Field::setSpawnSchedule(Schedule first, Schedule next) {
    if (first) firstSchedule_ = std::move(first);
    if (next) nextSchedule_ = std::move(next);
}

// ---- Planes coming in ----

void Field::startSpawner(const play::SpawnTimer& t) {
    // Each spawn timer uses the key that pause and resume hold, so a new wave stops and continues
    // with the field.
    timers_.schedule("Plane_Create", [this](float dt) { Plane_Create(dt); }, t.interval, t.repeat, 0);
}

void Field::Plane_Create(float) {
    // Tested before the count goes up, so a full field leaves spawnedCount_ unchanged and no slot
    // past the end is touched.
    if (spawnedCount_ + 1 >= kPlaneSlots) {
        ENG_LOG("Play_area: all %d plane slots are used; no more planes", kPlaneSlots - 1);
        return;
    }
    const int n = ++spawnedCount_;
    const int k = Random::range(1, setup_.runwayCount);
    Plane& p = planes_[n];
    // Clears the slot first; everything set below, including the entry state from Plane_Start_Pos,
    // would be lost if this came later.
    p = Plane{};
    p.number = n;
    p.kind = k;
    // Planes, clouds and coins draw from one counter, so a serial in made_ is not shared between
    // kinds.
    p.serial = ++serial_;
    p.bornStep = step_;
    // Room for a long drawn course up front, so the path does not reallocate while it grows to
    // that size.
    p.path.reserve(10000);
    p.body = makeBody(motions_);
    p.body->frames = setup_.planeFrames[k];
    p.body->scaleX = setup_.rx;
    p.body->scaleY = setup_.ry;
    // Needs the body made above, since it writes the position straight into it.
    Plane_Start_Pos(n);
    made_.push_back({Made::Plane, n, p.serial});
    if (k == 2) Plane_Animation(n);

    p.marker = makeBody(motions_);
    p.marker->frames = {setup_.dot};
    const float s = setup_.scale;
    p.marker->setScale(2.5f * s);
    p.marker->visible = false;
    // The pulse runs while the marker is hidden, so it is already under way when shown.
    p.marker->run(repeatForever(sequence(scaleTo(0.2f, 2.4f * s), scaleTo(0.2f, 2.5f * s))));

    // Only plane 1 starts the schedule; later planes come from the timer, and later waves from
    // Spawn_Wave_Step.
    if (n == 1) {
        spawnWave_ = 1;
        const play::SpawnTimer first = firstSchedule_(setup_.planeTotal, 0, 0);
        if (first.start) startSpawner(first);
    }
}

// Asks the schedule whether this many landings opens a new wave. If not, the wave number and the
// running timer stay as they are.
void Field::Spawn_Wave_Step(int landed) {
    const play::SpawnTimer next = nextSchedule_(setup_.planeTotal, landed, spawnWave_);
    if (!next.start) return;
    spawnWave_ = next.wave;
    startSpawner(next);
}

void Field::Plane_Start_Pos(int n) {
    Plane& p = planes_[n];
    p.entry = Entry::Outside;
    // All four values are drawn for every plane, whichever of them entryPoint uses. It answers in
    // design points, which are then scaled to the screen.
    const int a = Random::range(1, 2);
    const int b = Random::range(1, 2);
    const int x = Random::range(150, 500);
    const int y = Random::range(150, 1000);
    const Vec2 at = play::entryPoint(n == 1, a, b, x, y);
    p.body->position = {at.x * setup_.rx, at.y * setup_.ry};
}

void Field::Set_Rotation_OutofScreen(int n) {
    Body& b = *planes_[n].body;
    // The heading changes only when headingBackToField asks for it; otherwise the plane keeps its
    // course.
    const play::HeadingRange h = play::headingBackToField(b.position);
    if (!h.change) return;
    b.rotation = float(Random::range(h.lo, h.hi));
}

void Field::Plane_Animation(int n) {
    // A helicopter's rotor: the three frames of its model, over and over.
    Body& b = *planes_[n].body;
    b.run(animate(int(b.frames.size()), 0.05f, kLoopsForever));
}

// ---- Clouds and coins ----

void Field::Cloud_Create(float) {
    // A cloud due during a pause is skipped, not postponed: the next chance is the timer's next
    // turn. Created now, it would miss freezeAll and drift across a paused field.
    if (pauseOpen_ || resultOpen_) return;
    const float rx = setup_.rx, ry = setup_.ry;
    const int a = Random::range(1, 2);
    // Both ends lie outside the 640-point design width, so clouds enter and leave unseen, covering
    // 1200 points in 15 s, or 80 a second.
    const float from = a == 1 ? -300.f : 900.f, to = a == 1 ? 900.f : -300.f;
    const int y = Random::range(150, 1000);
    Cloud c;
    c.serial = ++serial_;
    c.body = makeBody(motions_);
    c.body->frames = {setup_.cloud};
    c.body->scaleX = rx;
    c.body->scaleY = ry;
    c.body->position = {from * rx, float(y) * ry};
    c.body->run(sequence(moveTo(15.0f, {to * rx, float(y) * ry}), removeSelf()));
    // Every cloud has the same 15 s crossing and pauses with the rest, so the oldest goes first
    // and clearing from the front is enough.
    clouds_.push_back(c);
    made_.push_back({Made::Cloud, 0, c.serial});
    while (!clouds_.empty() && clouds_.front().body->gone) clouds_.pop_front();
}

void Field::Coin_Create(float) {
    if (pauseOpen_ || resultOpen_) return;
    const float rx = setup_.rx, ry = setup_.ry;
    const int x = Random::range(150, 500);
    const int y = Random::range(150, 900);
    const Vec2 at{float(x) * rx, float(y) * ry};
    Coin c;
    c.serial = ++serial_;
    c.front = makeBody(motions_);
    c.front->frames = {setup_.coinFront};
    c.front->scaleX = rx;
    c.front->scaleY = ry;
    c.front->position = at;
    // The lifetime and the endless turning are separate actions on one body; in a single sequence
    // the removal would never get its turn.
    c.front->run(sequence(wait(10.0f), removeSelf()));
    c.front->run(repeatForever(sequence(rotateYBy(4.0f, 360.0f), rotateYBy(4.0f, -360.0f))));
    c.back = makeBody(motions_);
    c.back->frames = {setup_.coinBack};
    c.back->scaleX = rx;
    c.back->scaleY = ry;
    c.back->position = at;
    c.back->run(repeatForever(rotateTo(2.0f, 720.0f)));
    c.back->run(sequence(wait(10.0f), removeSelf()));
    // Front and back are two bodies with equal lifetimes, and the entry is dropped only once both
    // are gone.
    coins_.push_back(c);
    made_.push_back({Made::Coin, 0, c.serial});
    while (!coins_.empty() && coins_.front().front->gone && coins_.front().back->gone) coins_.pop_front();
}

}  // namespace field
