// The coin shop's touches, its video popup and the wait for a rewarded advert's outcome.
#include <string>

#include "action/Action.h"
#include "scene/Events.h"
#include "audio/Audio.h"
#include "base/Log.h"
#include "base/Saturating.h"
#include "economy/Coin_Shop_Screen.h"
#include "platform/AdNetwork.h"
#include "scene/Label.h"
#include "scene/Sprite.h"
#include "shell/GameState.h"
#include "shell/Layout.h"
#include "shell/PrefKeys.h"
#include "shell/Store.h"
#include "shell/Ui.h"

namespace {
// Starting and stopping the poll must use the same key, or the poll would go on after the outcome
// is handled.
constexpr const char* kPollKey = "checkIsAdLoad";
}

// The flag is shared with other screens, so it counts only together with a panel of this screen.
// The panel pointer alone is not enough either: closePopup() hides the panel but keeps it.
bool Coin_Shop_Screen::popupOpen() const { return isPoppupOpen && popupPanel_; }

// An open popup takes the touch whether or not a button was hit, so the tile and back button under
// it cannot be pressed. Bounding boxes are in the parent's space, which is why the same world
// point is converted separately for the panel, the screen and the game area.
void Coin_Shop_Screen::onTouchBegan(const std::vector<eng::Touch*>& touches) {
    if (touches.empty() || leaving_) return;
    const eng::Vec2 world = touches.back()->location();
    const eng::Vec2 p = convertToNodeSpace(world);

    if (popupOpen()) {
        const eng::Vec2 inPanel = popupPanel_->convertToNodeSpace(world);
        if (closeBtn_->boundingBox().containsPoint(inPanel)) {
            setToucheOff(1.0f);
            eng::Audio::instance().playEffect("Button_Click.mp3");
            closeBtn_->runAction(ui::squashEffect());
            closePopup();
        } else if (watchBtn_->boundingBox().containsPoint(inPanel)) {
            setToucheOff(1.0f);
            eng::Audio::instance().playEffect("Button_Click.mp3");
            watchBtn_->runAction(ui::squashEffect());
            watchPressed();
        }
        return;
    }

    if (backBtn_->boundingBox().containsPoint(p)) {
        eng::Audio::instance().playEffect("tap button.mp3");
        setToucheOff(1.5f);
        Update_Bool = true;
        // The scene is popped only after the press effect has played; touches are off for 1.5 s
        // meanwhile.
        backBtn_->runAction(
            eng::sequence(ui::pressEffect(layout::rx(), layout::ry()), eng::callFunc([this] { leave(); })));
    } else if (tile_->boundingBox().containsPoint(gameArea_->convertToNodeSpace(world))) {
        setToucheOff(1.0f);
        eng::Audio::instance().playEffect("Button_Click.mp3");
        ENG_LOG("item no = %d", kOfferTag);
        tile_->runAction(eng::sequence(ui::squashEffect(), eng::callFunc([this] { Video_Popup_Create(kOfferTag); })));
    }
}

void Coin_Shop_Screen::onBack() {
    if (leaving_) return;
    if (popupOpen()) {
        closePopup();
        return;
    }
    leave();
}

// The panel is only scaled to 0, so the close button's squash can still run on it; the next
// Video_Popup_Create() removes it. The dimmer is removed at once and its pointer cleared.
void Coin_Shop_Screen::closePopup() {
    isPoppupOpen = false;
    if (popupPanel_) popupPanel_->setScale(0);
    if (dimmer_) {
        dimmer_->removeFromParent();
        dimmer_ = nullptr;
    }
}

// Times from the press: at 0.5 s the popup flag drops, the advert is requested and the panel
// starts to shrink; at 0.7 s the dimmer goes; at 0.8 s the panel has reached scale 0. The caller
// has touches off for 1.0 s, and showRewardAd() at 0.5 s renews that for another 0.5 s.
void Coin_Shop_Screen::watchPressed() {
    using namespace eng;
    scheduleOnce("popupClosed", [](float) { isPoppupOpen = false; }, 0.5f);
    popupPanel_->runAction(sequence(delay(0.5f), scaleTo(0.3f, 0)));
    if (dimmer_) {
        ColorLayer* d = dimmer_;
        // The pointer is cleared before the node removes itself, so it does not dangle, and only
        // if it still names this dimmer and not that of a newer popup.
        d->runAction(sequence(delay(0.7f), callFunc([this, d] { if (dimmer_ == d) dimmer_ = nullptr; }), removeSelf()));
    }
    scheduleOnce("showRewardAd", [this](float) { showRewardAd(); }, 0.5f);
}

// The argument is unused. The panel of an earlier opening is still a child at scale 0, so it is
// removed before the new one takes over the pointer.
void Coin_Shop_Screen::Video_Popup_Create(int) {
    const float L = layout::scale();
    const float rx = layout::rx(), ry = layout::ry();
    isPoppupOpen = true;
    if (popupPanel_) popupPanel_->removeFromParent();
    if (dimmer_) dimmer_->removeFromParent();

    const ui::PopupFrame frame =
        ui::addPopupFrame(this, "Watch_Popup.png", {GameLayerPositionX * rx, GameLayerPositionY * ry});
    dimmer_ = frame.shade;
    popupPanel_ = frame.panel;

    auto add = [&](const char* image, float x, float y) {
        auto* s = eng::Sprite::create(image);
        s->setPosition(layout::gridPoint(x, y));
        s->setScale(L);
        popupPanel_->addChild(s);
        return s;
    };
    closeBtn_ = add("Watch_Close_Btn.png", 430, 380);
    watchBtn_ = add("Watch_Now_Btn.png", 210, 380);

    popupPanel_->runAction(eng::easeElasticInOut(eng::scaleTo(0.2f, L), 0.3f));
    // Longer than the 0.2 s growth, so the buttons cannot be hit while they are still changing
    // size.
    setToucheOff(0.5f);
}

void Coin_Shop_Screen::showRewardAd() {
    setToucheOff(0.5f);
    AdNetwork::getInstance()->showRewardAd();
    // Any earlier poll is dropped first, so a second advert does not leave two polls running.
    unschedule(kPollKey);
    schedule(kPollKey, [this](float dt) { checkIsAdLoad(dt); }, 0);
}

// Result 1 pays and ends the poll, 2 ends it without paying, and any other value leaves it waiting
// for the next frame. With a balance of 120, result 1 stores and shows 125; ending the poll in the
// same call keeps one outcome from being paid again on the next frame.
void Coin_Shop_Screen::checkIsAdLoad(float) {
    const int result = AdNetwork::getInstance()->rewardAdResult;
    // The coins and the advert marked as handled, or neither.
    prefs::Batch batch;
    if (result == 1) {
        Coin_Total = eng::saturatingAdd(Coin_Total, kCoinsPerAdvert);
        prefs::storeInt(keys::Coin_Total, Coin_Total);
        coinLabel_->setString(std::to_string(Coin_Total));
    }
    if (result == 1 || result == 2) {
        prefs::storeInt(REWARD_AD, 0);
        unschedule(kPollKey);
    }
}
