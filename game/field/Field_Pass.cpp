// The per-frame pass over the planes: eating the dots they fly over, coins, field entry, the
// proximity warning, crashes, and automatic paths for planes nobody steers.
#include <algorithm>
#include <array>

#include "field/Field.h"

using eng::Rect;
using eng::Vec2;

namespace field {

namespace {

constexpr int kWarningTag = 7301;

/// Show at once, wait a second, hide: the warning flash. It can be started again in place, so
/// a pair of planes that stays close renews its flash every frame without a new motion.
class WarningFlash : public TimedMotion {
public:
    WarningFlash() : TimedMotion(1.0f) { setTag(kWarningTag); }
    void start(Body* t) override {
        TimedMotion::start(t);
        shown_ = false;
        done_ = false;
    }
    bool done() const override { return done_; }
    void step(float dt) override {
        if (!target_) return;
        // The first step only shows the marker; the second starts counting, as a show step
        // followed by a delay would.
        if (!shown_) {
            shown_ = true;
            target_->visible = true;
            return;
        }
        elapsed_ += dt;
        if (elapsed_ + 1e-6 >= duration_) {
            done_ = true;
            target_->visible = false;
        }
    }

private:
    bool shown_ = false, done_ = false;
};

}  // namespace

void Field::flashWarning(Body& marker) {
    if (marker.running() == 1) {
        if (Motion* flash = marker.withTag(kWarningTag)) {
            if (!flash->done()) {
                flash->start(&marker);
                return;
            }
        }
    }
    marker.stopAll();
    marker.run(std::make_unique<WarningFlash>());
}

void Field::crash(int i, int j) {
    crashedThisFrame_ = true;
    passStopped_ = true;
    freezeAll(true);
    resultOpen_ = !resultOpen_;
    Event e;
    e.type = Event::Crashed;
    e.plane = i;
    e.other = j;
    e.at = planes_[i].body->position;
    emit(e);
}

void Field::giveAutomaticPath(int i) {
    Plane& p = planes_[i];
    p.previousPoint = p.body->position;
    Set_Rotation_OutofScreen(i);
    const Vec2 dir = play::autoPathDirection(play::autoPathHeading(p.body->rotation));
    if (dir.x == 0 && dir.y == 0) return;
    const Vec2 at = p.body->position;
    for (int m = 0; m < play::kAutoPathPoints * play::kAutoPathStep; m += play::kAutoPathStep)
        p.path.push_back(at + dir * float(m));
    move_ball(i);
}

void Field::update() {
    crashedThisFrame_ = false;
    const int last = std::min(setup_.planeTotal, kPlaneSlots - 1);
    const float rx = setup_.rx, ry = setup_.ry;
    const Rect field = play::fieldRect(rx, ry);
    const Rect seenField = play::overlap(play::warningField(rx, ry), setup_.screen);

    // Positions and sizes do not change during the pass (planes move in their motions), so the
    // boxes are measured once per frame. A plane has entered the field once its box touches it;
    // it warns and crashes while its own footprint meets the field on the screen (a turned
    // sprite's upright box reaches far beyond the plane itself).
    std::array<bool, kPlaneSlots> entered{}, inField{};
    std::array<Rect, kPlaneSlots> warnBox{}, crashBox{};
    for (int i = 1; i <= last; ++i) {
        const Body* b = planes_[i].body.get();
        if (!b) continue;
        entered[size_t(i)] = b->box().intersects(field);
        inField[size_t(i)] =
            play::countsForWarnings(play::footprint(b->position, b->content(), b->scaleX, b->scaleY), seenField);
        warnBox[size_t(i)] = play::proximityRect(b->position, b->content(), play::kWarningFactor);
        crashBox[size_t(i)] = play::proximityRect(b->position, b->content(), play::kCrashFactor);
    }

    // Only planes in the field that carry a marker can warn or crash, so the pairs are taken
    // among them alone (in plane order).
    std::array<int, kPlaneSlots> near{};
    int nearCount = 0;
    for (int j = 1; j <= last; ++j)
        if (planes_[j].body && planes_[j].marker && inField[size_t(j)]) near[size_t(nearCount++)] = j;

    // The coin a plane can take is the oldest on the field, front and back.
    auto frontCoin = [this]() -> Coin* {
        for (auto& c : coins_)
            if (c.front && !c.front->gone) return &c;
        return nullptr;
    };
    auto backCoin = [this]() -> Coin* {
        for (auto& c : coins_)
            if (c.back && !c.back->gone) return &c;
        return nullptr;
    };
    Coin* coinFront = frontCoin();
    Coin* coinBack = backCoin();

    for (int i = 1; i <= last; ++i) {
        Plane& p = planes_[i];
        Body* plane = p.body.get();

        // 1. Eat the oldest dot under the plane.
        if (plane && p.line.serial && !p.line.dots.empty()) {
            const Rect under{plane->position.x, plane->position.y, 50 * rx, 50 * ry};
            if (under.intersects(p.line.dots.front().box)) p.line.dots.pop_front();
        }

        // 2. Coins.
        if (coinFront && coinBack && plane && plane->box().intersects(coinFront->front->box())) {
            sound("fruit sparkle.mp3");
            coinsCollected_ += 1;
            emit(Event::CoinPicked, i);
            Body& front = *coinFront->front;
            front.stopAll();
            front.rotation = 0;
            coinBack->back->gone = true;
            coinBack->back->stopAll();
            coinFront->picked = true;
            front.run(sequence(moveTo(0.5f, setup_.coinIcon), call([this] { emit(Event::CoinArrived); }), removeSelf()));
            coinFront = frontCoin();
            coinBack = backCoin();
        }

        // 3. Field entry.
        if (plane && entered[size_t(i)] && p.entry == Entry::Outside) p.entry = Entry::Inside;

        // 4. Warnings and crashes against every other plane.
        Body* mi = p.marker.get();
        for (int c = 0; c < nearCount && plane && mi && inField[size_t(i)]; ++c) {
            const int j = near[size_t(c)];
            if (j == i) continue;
            Body* mj = planes_[j].marker.get();
            const bool eligible = p.state != PlaneState::Landing && planes_[j].state != PlaneState::Landing;
            if (!eligible) continue;
            const bool close = warnBox[size_t(i)].intersects(warnBox[size_t(j)]);
            if (close) {
                flashWarning(*mi);
                flashWarning(*mj);
            } else if (mi->visible && mj->visible) {
                mi->stopAll();
                mj->stopAll();
                mi->visible = false;
                mj->visible = false;
            }
            if (!resultOpen_ && !crashedThisFrame_ && mi->visible && mj->visible &&
                crashBox[size_t(i)].intersects(crashBox[size_t(j)])) {
                crash(i, j);
                break;
            }
        }

        // 5. No marker on planes that are landing, landed or outside the field.
        if (mi && (p.state == PlaneState::Landing || p.state == PlaneState::Landed || !inField[size_t(i)])) {
            mi->stopAll();
            mi->visible = false;
        }

        // 6. Keep planes moving.
        if (!plane) continue;
        if (p.path.empty() && plane->scaleX > 0.5f && !p.line.serial && selectedPlane_ != i) {
            giveAutomaticPath(i);
        } else if (plane->scaleX > 0.5f && p.entry != Entry::Outside && play::beyondOuterBounds(plane->position)) {
            stopPlane(i);
            p.entry = Entry::Outside;
            p.pathIndex = 0;
            p.path.clear();
            p.waitingForLine = false;
        }
    }
}

}  // namespace field
