// The wheel's panels: the wheel itself, the status popup with the countdown, the video offer,
// and the per-frame wait for an advert's outcome or the countdown's end.
#include <algorithm>
#include <cstdio>
#include <string>

#include "action/Action.h"
#include "base/Log.h"
#include "base/Saturating.h"
#include "economy/Daily_Coin.h"
#include "economy/EconomyKit.h"
#include "platform/AdNetwork.h"
#include "platform/CommanBridge.h"
#include "scene/Label.h"
#include "scene/Sprite.h"
#include "shell/GameState.h"
#include "shell/Layout.h"
#include "shell/PrefKeys.h"
#include "shell/Store.h"

// isSpinEnable alone chooses the panel. With a spin on offer, the status popup is hidden, the
// wheel shown and spinReady_ set, which the spin button needs before it starts anything.
void Daily_Coin::showSpinWheel(bool) {
    if (!isSpinEnable) {
        showSpinWheelDonePopup(1);
        return;
    }
    // The countdown waits while a spin is on offer.
    CommanBridge::getInstance()->pauseSpinTimer();
    statusPanel_->setScale(0);
    statusDimmer_->setScale(0);
    spinReady_ = true;
    homeBtn_->setScale(layout::scale());
    wheelPanel_->setScale(1);
    wheelDimmer_->setScale(1);
}

void Daily_Coin::showSpinWheelDonePopup(int mode) {
    const float L = layout::scale();
    // update() watches the countdown and the advert outcome while this popup is up.
    scheduleUpdate();

    badgeLabel_->setString(std::to_string(avalableNoOfChanceToViewVideoForSpin));
    char prize[64];
    // The fixed text takes 18 characters and an int at most 11, so with the ending zero 30 of the
    // 64 bytes are the most that is used. In mode 1 the text is set too but its label is scaled to
    // 0.
    std::snprintf(prize, sizeof prize, "YOU WON ! \n%d \nCoins", lastPrize_);
    prizeLabel_->setString(prize);

    wheelPanel_->setScale(0);
    wheelDimmer_->setScale(0);
    statusPanel_->setScale(1);
    statusDimmer_->setScale(1);
    const bool noAdvertSpins = avalableNoOfChanceToViewVideoForSpin < 1;
    if (mode == 1) {
        glow_->setScale(0);
        coin_->setScale(0);
        prizeLabel_->setScale(0);
        advertSpinBtn_->setImage("EarnCoin_Get_Spin.png");
        heading_->setVisible(false);
        if (noAdvertSpins) {
            advertSpinBtn_->setVisible(false);
            advertSpinBtn_->setOpacity(150);
            advertSpinBtn_->setScale(0);
        }
        coinBox_->setScale(L);
    } else {
        glow_->setScale(0.8f);
        coin_->setScale(L);
        prizeLabel_->setScale(L);
        coinBox_->setScale(0);
        advertSpinBtn_->setImage("EarnCoin_Spin_Again.png");
        heading_->setVisible(true);
        CommanBridge* bridge = CommanBridge::getInstance();
        // Zero stands for no countdown, so a new one is started; otherwise the value is added to
        // the one already there, as after a spin won by an advert.
        if (nextSpinSeconds == 0) bridge->startSpinTimer(nextSpinSeconds_value);
        else bridge->addSpinTimerHours(nextSpinSeconds_value);
        if (noAdvertSpins) {
            advertSpinBtn_->setVisible(false);
            advertSpinBtn_->setOpacity(150);
        }
    }
    setTimeLabel();
}

// With nextSpinTime at 1000 and the time at 940 the label gets 60; at 1003 the difference of -3
// becomes 0.
void Daily_Coin::setTimeLabel() {
    CommanBridge* bridge = CommanBridge::getInstance();
    // A countdown already over shows zeros for the frame until the expiry check sees it.
    const int64_t left = std::max<int64_t>(0, eng::saturatingSub(nextSpinTime, bridge->getCurrentTime()));
    timeLabel_->setString("Next Spin " + bridge->getSecondsToHoures(long(left)));
}

// The flag is set before showSpinWheel() reads it; otherwise that call would show the waiting
// popup again. Storing it keeps the spin for a later visit if the player leaves without using it.
void Daily_Coin::makeSpinAvailable() {
    isSpinEnable = true;
    prefs::storeBool(keys::isSpinEnable, true);
    showSpinWheel(true);
}

// Handles the advert first, then the countdown. A rewarded advert sets isSpinEnable, so the second
// part is skipped in that frame; an advert without reward falls through to it.
void Daily_Coin::update(float) {
    if (awaitingAdvert_) {
        AdNetwork* ads = AdNetwork::getInstance();
        if (ads->rewardAdResult == 1) {
            awaitingAdvert_ = false;
            unscheduleUpdate();
            if (eng::Node* offer = getChildByTag(kVideoPopupTag)) {
                // The offer may still be sliding out. It is removed at once because
                // menuSpinCallback() ignores presses while it exists, and the spin button has to
                // work as soon as the wheel appears.
                offer->stopAllActions();
                offer->removeFromParent();
            }
            // The outcome is used up here, together with awaitingAdvert_, so one advert gives one
            // spin. With 3 advert spins left, 2 are stored along with the spin.
            ads->rewardAdResult = -1;
            prefs::Batch batch;  // the advert spin used up and the spin it gives
            avalableNoOfChanceToViewVideoForSpin -= 1;
            prefs::storeInt(keys::avalableNoOfChanceToViewVideoForSpin, avalableNoOfChanceToViewVideoForSpin);
            makeSpinAvailable();
        } else if (ads->rewardAdResult == 2) {
            awaitingAdvert_ = false;
            // Undoes the pause made when the watch button was pressed, since no spin was earned
            // and the wait goes on.
            CommanBridge::getInstance()->resumeSpinTimer();
            ads->rewardAdResult = -1;
        }
    }

    if (isSpinEnable) return;
    if (nextSpinSeconds != 0 && nextSpinTime != 0) {
        CommanBridge* bridge = CommanBridge::getInstance();
        // With nextSpinTime at 5000, time 4999 leaves 1 and still waits; time 5000 leaves 0 and
        // gives the spin back.
        if (eng::saturatingSub(nextSpinTime, bridge->getCurrentTime()) < 1) {
            prefs::Batch batch;  // the countdown over and the spin back
            bridge->stopSpinTimer();
            makeSpinAvailable();
        } else {
            setTimeLabel();
        }
    } else {
        // No countdown runs toward a spin (a store cut off between the prize and the timer's
        // start): without this the wheel would never turn again.
        ENG_LOG("spin wheel: no countdown is running; the spin is available again");
        makeSpinAvailable();
    }
}

void Daily_Coin::Create_Video_popup() {
    const float L = layout::scale();
    const float rx = layout::rx(), ry = layout::ry();
    // From here on touches and Back go to the offer, even while it is still sliding in.
    offerOpen_ = true;
    // An earlier offer may still be sliding out; removing it keeps a single child under this tag,
    // so lookups by tag find the new one.
    if (eng::Node* old = getChildByTag(kVideoPopupTag)) old->removeFromParent();

    eng::Layer* popup = layout::gameAreaLayer();
    // Starts far below its resting place, and the action slides it up in 0.75 s.
    popup->setPosition(GameLayerPositionX, -2500);
    addChild(popup, 10001, kVideoPopupTag);
    popup->runAction(eng::easeBackInOut(eng::moveTo(0.75f, {GameLayerPositionX, GameLayerPositionY})));

    auto* black = eng::Sprite::create("BG_BLACK.png");
    black->setPosition(layout::gridPoint(320, 568));
    popup->addChild(black);
    auto* card = eng::Sprite::create("EarnCoin_Popup.png");
    card->setPosition(layout::gridPoint(320, 568));
    popup->addChild(card);
    auto* back = eng::Sprite::create("EarnCoin_Popup_Back.png");
    back->setPosition(210 * rx, 248 * ry);
    card->addChild(back, -1);
    auto* text = eng::Label::createWithTTF("Watch Rewarded \n Ads And Get \n    1 Spin Free.", "Fredoka One.ttf", 35, {},
                                           eng::TextAlign::Center);
    // Children of the card use the card's space, while the two buttons are children of the popup
    // layer, the space in which the touch code tests them.
    text->setColor(economy::kInk);
    text->setBold(true);
    text->setPosition(220 * rx, 234 * ry);
    card->addChild(text);

    offerCloseBtn_ = eng::Sprite::create("Watch_Close_Btn.png");
    offerCloseBtn_->setPosition(layout::gridPoint(420, 390));
    offerCloseBtn_->setScale(L);
    offerCloseBtn_->setTag(kOfferCloseTag);
    popup->addChild(offerCloseBtn_);
    offerWatchBtn_ = eng::Sprite::create("Watch_Now_Btn.png");
    offerWatchBtn_->setPosition(layout::gridPoint(220, 390));
    offerWatchBtn_->setScale(L);
    offerWatchBtn_->setTag(kOfferWatchTag);
    popup->addChild(offerWatchBtn_);
}

void Daily_Coin::slideOutVideoPopup() {
    eng::Node* popup = getChildByTag(kVideoPopupTag);
    // Cleared even when no offer is found, so touches are not left directed at a popup that is
    // gone.
    offerOpen_ = false;
    if (!popup) return;
    using namespace eng;
    // A slide in that is still running would move the popup against the slide out. It takes 0.2 s
    // of delay and 0.75 s of movement before the popup removes itself.
    popup->stopAllActions();
    popup->runAction(sequence(delay(0.2f), easeBackInOut(moveTo(0.75f, {GameLayerPositionX, 2500})), removeSelf()));
}

void Daily_Coin::menuvideocallback(int tag) {
    if (tag == kOfferCloseTag) {
        slideOutVideoPopup();
        // Matches the slide out, 0.2 + 0.75 = 0.95 s, so touches return about when the offer is
        // gone and the menu buttons answer again.
        setToucheOff(0.95f);
    } else if (tag == kOfferWatchTag) {
        slideOutVideoPopup();
        CommanBridge::getInstance()->pauseSpinTimer();
        // Marks the coming outcome as this screen's own; update() ignores rewardAdResult without
        // it.
        awaitingAdvert_ = true;
        AdNetwork::getInstance()->showRewardAd();
    }
}
