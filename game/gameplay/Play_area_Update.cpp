// The per-frame pass over the planes: eating the dots they fly over, coins, field entry, the
// proximity warning, crashes, and automatic paths for planes nobody steers.
#include <algorithm>
#include <array>

#include "action/Action.h"
#include "app/Director.h"
#include "app/Platform.h"
#include "audio/Audio.h"
#include "base/Random.h"
#include "base/Saturating.h"
#include "gameplay/Play_area.h"
#include "gameplay/PlayRules.h"
#include "scene/Label.h"
#include "scene/ParticleSystem.h"
#include "scene/Sprite.h"
#include "shell/GameState.h"
#include "shell/Layout.h"
#include "shell/PrefKeys.h"
#include "shell/Store.h"

using namespace eng;

namespace {

constexpr int kWarningTag = 7301;
// Long enough to feel in the hand, short enough not to nag.
constexpr int kCrashBuzzMs = 120;

/// Show at once, wait a second, hide: the warning flash. It can be started again in place, so
/// a pair of planes that stays close renews its flash every frame without a new action.
class WarningFlash : public IntervalAction {
public:
    WarningFlash() : IntervalAction(1.0f) { setTag(kWarningTag); }
    void startWithTarget(Node* t) override {
        IntervalAction::startWithTarget(t);
        shown_ = false;
        done_ = false;
    }
    bool isDone() const override { return done_; }
    void step(float dt) override {
        if (!target_) return;
        // The first step only shows the marker; the second starts counting, as a show step
        // followed by a delay would.
        if (!shown_) {
            shown_ = true;
            target_->setVisible(true);
            return;
        }
        elapsed_ += dt;
        if (elapsed_ + 1e-6 >= duration_) {
            done_ = true;
            target_->setVisible(false);
        }
    }

private:
    bool shown_ = false, done_ = false;
};

}  // namespace

void Play_area::flashWarning(Sprite* marker) {
    if (marker->numberOfRunningActions() == 1) {
        if (Action* flash = marker->getActionByTag(kWarningTag)) {
            if (!flash->isDone()) {
                flash->startWithTarget(marker);
                return;
            }
        }
    }
    marker->stopAllActions();
    marker->runAction(std::make_unique<WarningFlash>());
}

void Play_area::crash(int i, int j) {
    crashedThisFrame_ = true;
    crashReplay.setCrash(i, j);
    unscheduleUpdate();
    pauseNodeAndDescendants(gameLayer);
    // The burst hangs on the play layer, the plane on the game layer: on screens where the game
    // area is offset the plane's own coordinates would put the burst beside it.
    crashBurst->setPosition(convertToNodeSpace(gameLayer->convertToWorldSpace(planes[i].sprite->position())));
    crashBurst->resetSystem();
    Audio::instance().stopAllEffects();
    Audio::instance().playEffect("ball_hit_01.mp3");
    runAction(sequence(delay(0.2f), callFunc([] { Audio::instance().playEffect("bomb blast.mp3"); })));
    // A phone buzzes with the blast; with the sound off it stays as quiet.
    if (isSoundOn)
        if (auto* platform = Director::instance().platform()) platform->vibrate(kCrashBuzzMs);
    View_Complate(2);
}

void Play_area::giveAutomaticPath(int i, Sprite* plane) {
    planes[i].previousPoint = plane->position();
    Set_Rotation_OutofScreen(i);
    const Vec2 dir = play::autoPathDirection(play::autoPathHeading(plane->rotation()));
    if (dir.x == 0 && dir.y == 0) return;
    const Vec2 p = plane->position();
    for (int m = 0; m < play::kAutoPathPoints * play::kAutoPathStep; m += play::kAutoPathStep)
        planes[i].path.push_back(p + dir * float(m));
    move_ball(i, plane);
}

void Play_area::update(float dt) {
    // A pause holds the whole field: no plane moves, so nothing may warn, crash or be given a
    // new course until play resumes exactly where it stood.
    if (pausePopup.open) return;
    crashedThisFrame_ = false;
    const int last = std::min(planeTotal, kPlaneSlots - 1);
    const float rx = layout::rx(), ry = layout::ry();
    const Rect field = play::fieldRect(rx, ry);

    // Positions and sizes do not change during the pass (planes move in their actions), so the
    // boxes are measured once per frame.
    // A plane has entered the field once its box touches it; it warns and crashes only while its
    // centre is inside, where the player sees it (a turned sprite's upright box reaches far
    // beyond the plane itself).
    std::array<bool, kPlaneSlots> entered{}, inField{};
    std::array<Rect, kPlaneSlots> warnBox{}, crashBox{};
    for (int i = 1; i <= last; ++i) {
        Sprite* p = planes[i].sprite;
        if (!p) continue;
        entered[size_t(i)] = p->boundingBox().intersects(field);
        inField[size_t(i)] = play::centreInField(p->position(), field);
        warnBox[size_t(i)] = play::proximityRect(p->position(), p->contentSize(), play::kWarningFactor);
        crashBox[size_t(i)] = play::proximityRect(p->position(), p->contentSize(), play::kCrashFactor);
    }

    // Only planes in the field that carry a marker can warn or crash, so the pairs are taken
    // among them alone (in plane order) instead of among every slot of the level.
    std::array<int, kPlaneSlots> near{};
    int nearCount = 0;
    for (int j = 1; j <= last; ++j)
        if (planes[j].sprite && planes[j].warning && inField[size_t(j)]) near[size_t(nearCount++)] = j;

    Node* coinFront = gameLayer->getChildByTag(kTagCoinFront);
    Node* coinBack = gameLayer->getChildByTag(kTagCoinBack);

    for (int i = 1; i <= last; ++i) {
        Sprite* plane = planes[i].sprite;

        // 1. Eat the oldest dot under the plane.
        if (plane && planes[i].pathLayer) {
            if (Node* dot = planes[i].pathLayer->getChildByTag(kTagPathDotBase * i)) {
                const Rect under{plane->position().x, plane->position().y, 50 * rx, 50 * ry};
                if (under.intersects(dot->boundingBox())) dot->removeFromParent();
            }
        }

        // 2. Coins.
        if (coinFront && coinBack && plane && plane->boundingBox().intersects(coinFront->boundingBox())) {
            Audio::instance().playEffect("fruit sparkle.mp3");
            coinsCollected += 1;
            Coin_Total = eng::saturatingAdd(Coin_Total, 1);
            prefs::storeInt(keys::Coin_Total, Coin_Total);
            coinFront->stopAllActions();
            coinFront->setRotation(0);
            coinBack->removeFromParent();
            Label* label = coinLabel;
            coinFront->runAction(sequence(moveTo(0.5f, coinIcon->position()), callFunc([label] { label->setString(std::to_string(Coin_Total)); }),
                                          removeSelf()));
            coinFront = gameLayer->getChildByTag(kTagCoinFront);
            coinBack = gameLayer->getChildByTag(kTagCoinBack);
        }

        // 3. Field entry.
        if (plane && entered[size_t(i)] && plane->name() == "First") plane->setName("Second");

        // 4. Warnings and crashes against every other plane.
        Sprite* mi = planes[i].warning;
        for (int c = 0; c < nearCount && plane && mi && inField[size_t(i)]; ++c) {
            const int j = near[size_t(c)];
            if (j == i) continue;
            Sprite* mj = planes[j].warning;
            const bool eligible = planes[i].state != kLanding && planes[j].state != kLanding;
            if (!eligible) continue;
            const bool close = warnBox[size_t(i)].intersects(warnBox[size_t(j)]);
            if (close) {
                flashWarning(mi);
                flashWarning(mj);
            } else if (mi->isVisible() && mj->isVisible()) {
                mi->stopAllActions();
                mj->stopAllActions();
                mi->setVisible(false);
                mj->setVisible(false);
            }
            if (!resultPopup.open && !crashedThisFrame_ && mi->isVisible() && mj->isVisible() &&
                crashBox[size_t(i)].intersects(crashBox[size_t(j)])) {
                crash(i, j);
                break;
            }
        }

        // 5. No marker on planes that are landing, landed or outside the field.
        if (mi && (planes[i].state == kLanding || planes[i].state == kLanded || !inField[size_t(i)])) {
            mi->stopAllActions();
            mi->setVisible(false);
        }

        // 6. Keep planes moving.
        if (!plane) continue;
        if (planes[i].path.empty() && plane->scaleX() > 0.5f && !planes[i].pathLayer && selectedPlane != i) {
            giveAutomaticPath(i, plane);
        } else if (plane->scaleX() > 0.5f && plane->name() != "First" && play::beyondOuterBounds(plane->position())) {
            stopPlane(i);
            plane->setName("First");
            planes[i].pathIndex = 0;
            planes[i].path.clear();
            planes[i].waitingForLine = false;
        }
    }
    crashReplay.record(dt);
}

void Play_area::Cloud_Create(float) {
    if (pausePopup.open || resultPopup.open) return;
    const float rx = layout::rx(), ry = layout::ry();
    const int a = Random::range(1, 2);
    const float from = a == 1 ? -300.f : 900.f, to = a == 1 ? 900.f : -300.f;
    const int y = Random::range(150, 1000);
    auto* cloud = Sprite::create("Cloud.png");
    cloud->setScale(rx, ry);
    cloud->setPosition(from * rx, float(y) * ry);
    gameLayer->addChild(cloud, 0, kTagCloud);
    cloud->runAction(sequence(moveTo(15.0f, {to * rx, float(y) * ry}), removeSelf()));
}

void Play_area::Coin_Create(float) {
    if (pausePopup.open || resultPopup.open) return;
    const float rx = layout::rx(), ry = layout::ry();
    const int x = Random::range(150, 500);
    const int y = Random::range(150, 900);
    const Vec2 at{float(x) * rx, float(y) * ry};

    auto* front = Sprite::create("Coin_play.png");
    front->setScale(rx, ry);
    front->setPosition(at);
    gameLayer->addChild(front, 2, kTagCoinFront);
    front->runAction(sequence(delay(10.0f), removeSelf()));
    front->runAction(repeatForever(sequence(rotateYBy(4.0f, 360.0f), rotateYBy(4.0f, -360.0f))));

    auto* back = Sprite::create("Coin_play_Back.png");
    back->setScale(rx, ry);
    back->setPosition(at);
    gameLayer->addChild(back, 1, kTagCoinBack);
    back->runAction(repeatForever(rotateTo(2.0f, 720.0f)));
    back->runAction(sequence(delay(10.0f), removeSelf()));
}
