// A spin of the wheel: its decelerating steps, the reading of the resting angle and the prize.
#include "action/Action.h"
#include "audio/Audio.h"
#include "base/Log.h"
#include "base/Random.h"
#include "base/Saturating.h"
#include "economy/Daily_Coin.h"
#include "economy/SpinRules.h"
#include "scene/Sprite.h"
#include "shell/GameState.h"
#include "shell/PrefKeys.h"
#include "shell/Store.h"

namespace {
constexpr const char* kStepKey = "Rotation_chack";
}

void Daily_Coin::spinWheel() {
    lastPrize_ = 0;
    spinReady_ = false;
    homeBtn_->setScale(0);  // no way out by the home button while the wheel turns

    using namespace eng;
    pointer_->runAction(repeatForever(sequence(rotateBy(0.5f, 10), rotateBy(0.5f, -10))));

    // The wheel starts from where the last spin of this visit left it (snapped to a sector).
    wheel_->stopAllActions();
    wheel_->setRotation(restAngle_);
    speed_ = Random::range(spin::kMinSpeed, spin::kMaxSpeed);
    ENG_LOG("spin speed %d", speed_);

    Rotation_chack(0);
    schedule(kStepKey, [this](float dt) { Rotation_chack(dt); }, spin::kStepSeconds);
}

void Daily_Coin::Rotation_chack(float) {
    const spin::Step step = spin::stepOf(speed_, soundLatch_);
    if (step.finished) {
        unschedule(kStepKey);
        Chack_Chips();
        pointer_->stopAllActions();
        pointer_->setRotation(0);
        spinWheelDone();
        return;
    }
    if (step.tick) {
        auto& audio = eng::Audio::instance();
        audio.stopAllEffects();
        audio.playEffect("bottlesound.mp3");
        soundLatch_ = true;
        scheduleOnce("sound_true", [this](float) { soundLatch_ = false; }, 0.2f);
    }
    wheel_->runAction(eng::rotateBy(spin::kStepSeconds, step.turnBy));
    restAngle_ += step.turnBy;
    speed_ = step.speedAfter;
}

int Daily_Coin::Chack_Chips() {
    // The last step's turn may still be on its final frame; the wheel rests where the steps add up to.
    wheel_->stopAllActions();
    wheel_->setRotation(restAngle_);
    const int segment = spin::segmentOf(wheel_->rotation());
    const int prizeIndex = spin::prizeIndexOf(segment);
    const float snap = spin::snapAngleOf(segment);
    wheel_->runAction(eng::rotateTo(0.1f, snap));
    restAngle_ = snap;
    ENG_LOG("spin rests at %d degrees: segment %d", int(wheel_->rotation()), segment);
    prizeIndex_ = prizeIndex;
    return prizeIndex;
}

void Daily_Coin::spinWheelDone() {
    // The prize, the spent spin and the countdown it starts are one commit: a relaunch never
    // pays the same spin twice, nor loses it.
    prefs::Batch batch;
    lastPrize_ = spin::coinsOf(prizeIndex_);
    Coin_Total = eng::saturatingAdd(Coin_Total, lastPrize_);
    prefs::storeInt(keys::Coin_Total, Coin_Total);
    isSpinEnable = false;
    prefs::storeBool(keys::isSpinEnable, false);
    showSpinWheelDonePopup(2);
}
