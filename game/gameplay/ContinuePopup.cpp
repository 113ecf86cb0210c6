/*
 * Offers a rewarded video over a failed result and applies what comes of it. show() builds the
 * popup, and onTouch() either closes it or, half a second later, requests the video and starts a
 * poll. The poll ends on outcome 1, which passes the level, or 2, which leaves the player on the
 * result. The global isPoppupOpen is shared with the rest of play, while open covers this popup
 * alone.
 */
#include "gameplay/ContinuePopup.h"

#include "action/Action.h"
#include "audio/Audio.h"
#include "base/Log.h"
#include "gameplay/Play_area.h"
#include "platform/AdNetwork.h"
#include "scene/Sprite.h"
#include "shell/GameState.h"
#include "shell/Layout.h"
#include "shell/PrefKeys.h"
#include "shell/Store.h"
#include "shell/Ui.h"

using namespace eng;

void ContinuePopup::show() {
    const float rx = layout::rx(), ry = layout::ry(), s = layout::scale();
    isPoppupOpen = true;
    open = true;
    // close() only shrinks the panel to nothing and leaves it attached, so the old one is removed
    // here before a new one is built.
    if (panel) {
        panel->removeFromParent();
        panel = nullptr;
    }
    if (shade) shade->removeFromParent();

    const ui::PopupFrame frame =
        ui::addPopupFrame(&area_, "watch_reword_Popup.png", {rx * GameLayerPositionX, ry * GameLayerPositionY});
    shade = frame.shade;
    panel = frame.panel;
    board = frame.board;
    closeButton = Sprite::create("Watch_Close_Btn.png");
    closeButton->setPosition(430 * rx, 380 * ry);
    closeButton->setScale(s);
    panel->addChild(closeButton);
    watchButton = Sprite::create("Watch_Now_Btn.png");
    watchButton->setPosition(210 * rx, 380 * ry);
    watchButton->setScale(s);
    panel->addChild(watchButton);

    panel->runAction(easeElasticInOut(scaleTo(0.2f, s), 0.3f));
    area_.setToucheOff(0.5f);
}

// Leaves isPoppupOpen set, because the result popup underneath is still showing.
void ContinuePopup::close() {
    open = false;
    if (panel) panel->setScale(0);
    if (shade) {
        shade->runAction(removeSelf());
        // Forgotten at once, since the action detaches the layer and a later show() would
        // otherwise remove it through an old pointer.
        shade = nullptr;
    }
}

void ContinuePopup::onTouch(Vec2 world) {
    if (!panel) return;
    const Vec2 p = panel->convertToNodeSpace(world);
    if (closeButton && closeButton->boundingBox().containsPoint(p)) {
        area_.setToucheOff(1.0f);
        Audio::instance().playEffect("Button_Click.mp3");
        closeButton->runAction(ui::squashEffect());
        close();
        return;
    }
    if (watchButton && watchButton->boundingBox().containsPoint(p)) {
        area_.setToucheOff(1.0f);
        Audio::instance().playEffect("Button_Click.mp3");
        watchButton->runAction(ui::squashEffect());
        // Both flags drop after 0.5 s, just as the panel starts to shrink and the video is
        // requested. The delay runs on area_, so it does not depend on the panel.
        area_.runAction(sequence(delay(0.5f), callFunc([this] { open = false; }),
                                 callFunc([] { isPoppupOpen = false; })));
        if (panel) panel->runAction(sequence(delay(0.5f), scaleTo(0.3f, 0.0f)));
        // The member is cleared now though the layer stays another 0.7 s, so a show() or close()
        // in between leaves this fading layer alone.
        if (ColorLayer* leaving = shade) {
            shade = nullptr;
            leaving->runAction(sequence(delay(0.7f), removeSelf()));
        }
        area_.scheduleOnce("showRewardAd", [this](float) { showRewardAd(); }, 0.5f);
    }
}

void ContinuePopup::showRewardAd() {
    area_.setToucheOff(0.5f);
    AdNetwork::getInstance()->showRewardAd();
    // Drops a poll left from an earlier request, so that one poll runs at a time.
    area_.unschedule("checkIsAdLoad");
    area_.schedule("checkIsAdLoad", [this](float) { checkIsAdLoad(); }, 0);
}

void ContinuePopup::checkIsAdLoad() {
    const int outcome = AdNetwork::getInstance()->rewardAdResult;
    // Values other than 1 and 2 mean no outcome yet, and the poll goes on.
    if (outcome != 1 && outcome != 2) return;
    // Stopped before the outcome is applied, so one video cannot pass two levels.
    area_.unschedule("checkIsAdLoad");
    prefs::Batch batch;  // the level passed for the video and the video marked as handled
    if (outcome == 1) {
        // Skipped for the video: the failed level counts as passed.
        if (Level_Change) area_.advanceFreeChoice();
        else area_.advanceProgression();
        prefs::storeInt(REWARD_AD, 0);
        area_.leaveAfterClick(2);
        ENG_LOG("Play_area: rewarded video earned; on to level %d", Which_Level);
        return;
    }
    // The watch button cleared isPoppupOpen before the request, so it has to be set again if the
    // result is still open.
    prefs::storeInt(REWARD_AD, 0);
    // No reward: the failed result is still on screen, so its buttons (retry, another video)
    // take the touches again and play behind it stays frozen.
    if (area_.resultPopup.open) isPoppupOpen = true;
    ENG_LOG("Play_area: rewarded video not earned; the result popup stays");
}
