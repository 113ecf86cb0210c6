// The wheel's touches, buttons and Back key.
#include "scene/Events.h"
#include "audio/Audio.h"
#include "economy/Daily_Coin.h"
#include "platform/AdNetwork.h"
#include "platform/CommanBridge.h"
#include "scene/Sprite.h"
#include "shell/GameState.h"
#include "shell/Ui.h"

// The button must be a direct child of space, as its bounding box is in its parent's coordinates.
// A null space is rejected before the button is looked at. The visibility test keeps the hidden
// advert button from being pressed when no advert spins are left.
bool Daily_Coin::hits(eng::Node* space, eng::Sprite* button, eng::Vec2 world) const {
    if (!space || !button || !button->isVisible()) return false;
    return button->boundingBox().containsPoint(space->convertToNodeSpace(world));
}

// Touches go off before the button's action runs, so that action may replace the 1.0 s with a
// pause of its own.
void Daily_Coin::press(eng::Sprite* button) {
    setToucheOff(1.0f);
    eng::Audio::instance().playEffect("Button_Click.mp3");
    button->runAction(ui::squashEffect());
}

// Panels are asked from the top down. The status popup stays at full scale under the video offer,
// so the offer must be tested first or touches would reach the buttons below it.
void Daily_Coin::onTouchBegan(const std::vector<eng::Touch*>& touches) {
    if (touches.empty() || leaving_) return;
    const eng::Vec2 p = touches.front()->location();

    if (offerOpen_) {
        eng::Node* offer = getChildByTag(kVideoPopupTag);
        for (eng::Sprite* b : {offerCloseBtn_, offerWatchBtn_}) {
            if (!hits(offer, b, p)) continue;
            press(b);
            menuvideocallback(b->tag());
            return;
        }
    } else if (statusPanel_->scale() > 0.5f) {
        for (eng::Sprite* b : {advertSpinBtn_, closeBtn_}) {
            if (!hits(statusPanel_, b, p)) continue;
            press(b);
            menuSpinCallback(b->tag());
            return;
        }
    } else if (wheelPanel_->scale() > 0.5f) {
        // While the wheel turns its buttons are dead.
        if (wheel_->numberOfRunningActions() > 0) return;
        for (eng::Sprite* b : {spinBtn_, homeBtn_}) {
            if (!hits(wheelPanel_, b, p)) continue;
            press(b);
            menuSpinCallback(b->tag());
            return;
        }
    }
}

void Daily_Coin::menuSpinCallback(int tag) {
    // The offer stays a child until its slide out ends, so the menu buttons, and Back on the
    // status popup, do nothing until then.
    if (getChildByTag(kVideoPopupTag)) return;
    switch (tag) {
        case kSpinTag:
            if (!spinReady_) return;
            // Cleared before the spin starts, so one offered spin cannot be started twice;
            // showSpinWheel() sets it again.
            spinReady_ = false;
            spinWheel();
            break;
        case kLeaveTag:
            // During the 0.2 s before the close, update() must not react to an outcome; the result
            // is set back to -1 so it is not taken up later.
            unscheduleUpdate();
            awaitingAdvert_ = false;
            AdNetwork::getInstance()->rewardAdResult = -1;
            scheduleOnce("removePanel", [this](float) { removePanel(); }, 0.2f);
            break;
        case kAdvertSpinTag: {
            CommanBridge* bridge = CommanBridge::getInstance();
            if (bridge->isInternetConnected()) {
                scheduleUpdate();
                Create_Video_popup();
            } else {
                bridge->showNetworkErrorMessage();
            }
            break;
        }
        default:
            break;
    }
}

// Back closes the topmost thing first: a running review popup, then the video offer, then the
// screen. With the status popup showing it does the same as that popup's close button, including
// the delay.
void Daily_Coin::onBack() {
    if (leaving_) return;
    if (isReviewRunning) {
        CommanBridge::getInstance()->Remove_ReviewPopUP();
        return;
    }
    if (offerOpen_) {
        menuvideocallback(kOfferCloseTag);
        return;
    }
    if (statusPanel_->scale() <= 0.5f) {
        // Even in the middle of a spin: the spin is abandoned and stays available.
        leave();
        return;
    }
    menuSpinCallback(kLeaveTag);
}
