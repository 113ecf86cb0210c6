// Play as the player meets it: a finger on the field goes to the field's rules, each frame the
// field steps, and what it did is shown and heard.
#include "action/Action.h"
#include "app/Director.h"
#include "app/Platform.h"
#include "audio/Audio.h"
#include "base/Saturating.h"
#include "gameplay/Play_aids.h"
#include "gameplay/Play_area.h"
#include "gameplay/Play_guidance.h"
#include "scene/Label.h"
#include "scene/ParticleSystem.h"
#include "scene/Sprite.h"
#include "shell/GameState.h"
#include "shell/PrefKeys.h"
#include "shell/Store.h"

using namespace eng;

namespace {
// Long enough to feel in the hand, short enough not to nag.
constexpr int kCrashBuzzMs = 120;
}  // namespace

Vec2 Play_area::fieldPoint(Vec2 world) const { return gameLayer->convertToNodeSpace(world); }

void Play_area::update(float dt) {
    // Fast-forward is two steps of the field in the frame, each a whole frame of its rules; what
    // they did is shown and heard after each, so a crash or a win in the first ends it there.
    const int steps = fastForward_ ? 2 : 1;
    for (int k = 0; k < steps; ++k) {
        if (k > 0 && !fastForward_) break;
        field_->step(dt);
        // The last seconds kept for the crash's replay, as the pass left them.
        if (field_->passRan()) crashReplay.record(dt);
        showEvents();
    }
    view_.sync(*field_);
}

void Play_area::refresh() {
    showEvents();
    view_.sync(*field_);
}

void Play_area::showEvents() {
    for (const field::Event& e : field_->takeEvents()) {
        switch (e.type) {
            case field::Event::Sound:
                Audio::instance().playEffect(e.sound);
                break;
            case field::Event::Landed:
                landingBurst->setPosition(e.at);
                landingBurst->resetSystem();
                if (e.last) resultPopup.prepareFor(1);
                counterLabel->setString(counterText());
                if (auto* guidance = Play_guidance::of(this)) guidance->onLanding(e.plane, field_->plane(e.plane).kind);
                break;
            case field::Event::Crashed:
                crash(e.plane, e.other, e.at);
                break;
            case field::Event::Locked:
                if (auto* aids = Play_aids::of(this)) aids->onLock(e.plane, e.other);
                break;
            case field::Event::CoinPicked:
                Coin_Total = eng::saturatingAdd(Coin_Total, 1);
                prefs::storeInt(keys::Coin_Total, Coin_Total);
                break;
            case field::Event::CoinArrived:
                coinLabel->setString(std::to_string(Coin_Total));
                break;
            case field::Event::Won:
                View_Complate(1);
                break;
        }
    }
}

void Play_area::crash(int plane, int other, Vec2 at) {
    crashReplay.setCrash(plane, other);
    pauseNodeAndDescendants(gameLayer);
    // The burst hangs on the play layer, the plane on the game layer: on screens where the game
    // area is offset the plane's own coordinates would put the burst beside it.
    crashBurst->setPosition(convertToNodeSpace(gameLayer->convertToWorldSpace(at)));
    crashBurst->resetSystem();
    Audio::instance().stopAllEffects();
    Audio::instance().playEffect("ball_hit_01.mp3");
    runAction(sequence(delay(0.2f), callFunc([] { Audio::instance().playEffect("bomb blast.mp3"); })));
    // A phone buzzes with the blast; with the sound off it stays as quiet.
    if (isSoundOn)
        if (auto* platform = Director::instance().platform()) platform->vibrate(kCrashBuzzMs);
    View_Complate(2);
}

void Play_area::onTouchesBegan(const std::vector<Touch*>& touches) {
    if (touches.empty() || isReviewRunning) return;
    if (view_.background && view_.background->numberOfRunningActions() > 0) return;
    const Vec2 world = touches.back()->location();
    const Vec2 scenePoint = convertToNodeSpace(world);
    if (isPoppupOpen) {
        onPopupTouch(scenePoint);
        return;
    }
    if (pauseButton && pauseButton->boundingBox().containsPoint(scenePoint)) {
        onPauseButton();
        return;
    }
    if (fastForwardButton && fastForwardButton->boundingBox().containsPoint(scenePoint)) {
        onFastForwardButton();
        return;
    }
    field_->began(fieldPoint(world));
    refresh();
}

void Play_area::onTouchesMoved(const std::vector<Touch*>& touches) {
    if (touches.empty() || isReviewRunning) return;
    field_->moved(fieldPoint(touches.back()->location()));
    refresh();
}

void Play_area::onTouchesEnded(const std::vector<Touch*>&) {
    field_->ended(isReviewRunning);
    refresh();
}
