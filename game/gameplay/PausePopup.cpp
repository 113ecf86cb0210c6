#include "gameplay/PausePopup.h"

#include <string>

#include "action/Action.h"
#include "audio/Audio.h"
#include "gameplay/LevelBadge.h"
#include "gameplay/Play_area.h"
#include "platform/CommanBridge.h"
#include "scene/Sprite.h"
#include "shell/GameState.h"
#include "shell/Layout.h"
#include "shell/Sound.h"
#include "shell/Ui.h"

using namespace eng;

namespace {

constexpr float kButtonY[5] = {0, 655, 555, 455, 355};  // buttons 1..4 at x = 320

// Music and effects are switched together from play, as on the main screen.
void setSound(bool on) { sound::setAllOn(on); }

}  // namespace

void PausePopup::toggle() {
    const float rx = layout::rx(), ry = layout::ry(), s = layout::scale();
    if (open) {
        open = false;
        isPoppupOpen = false;
        area_.setToucheOff(1.0f);
        ui::closePopupFrame(panel, shade);
        area_.resumeNodeAndDescendants(area_.gameLayer);
        area_.field().resume();
        return;
    }

    open = true;
    area_.setFastForward(false);
    // The field and its spawner wait, and go on with the time they had left.
    area_.field().pause();
    isPoppupOpen = true;
    if (adCounter == 2) {
        adCounter = 0;
        isReviewRunning = false;
        area_.runAction(sequence(delay(0.7f), callFunc([] { CommanBridge::getInstance()->showFullAd(); })));
    } else {
        adCounter += 1;
    }

    if (panel) {
        panel->removeAllChildren();
        panel->removeFromParent();
        panel = nullptr;
    }
    if (shade) shade->removeFromParent();
    const ui::PopupFrame frame = ui::addPopupFrame(&area_, "Play_Popup.png", {GameLayerPositionX, GameLayerPositionY});
    shade = frame.shade;
    panel = frame.panel;
    board = frame.board;
    panel->runAction(scaleTo(0.2f, s));
    play::addLevelBadge(panel, {136 * rx, 813 * ry}, 40, 27, &badge);
    for (int k = 1; k <= 4; ++k) {
        std::string image = "Poup_Btn_" + std::to_string(k) + ".png";
        if (k == 3 && !isMusicOn) image = "Poup_Btn_3_1.png";
        auto* button = Sprite::create(image);
        button->setPosition(320 * rx, kButtonY[k] * ry);
        button->setScale(s);
        panel->addChild(button);
        buttons[k] = button;
    }
}

void PausePopup::closeAtOnce() {
    // A level that ends while the pause popup is up (the last landing's second, a plane that
    // came in during the pause) shows its result in place of the pause popup.
    open = false;
    area_.field().pauseGaveWay();
    if (panel) panel->removeFromParent();
    if (shade) shade->removeFromParent();
    panel = nullptr;
    shade = nullptr;
    board = badge = nullptr;
    for (auto*& b : buttons) b = nullptr;
}

void PausePopup::onTouch(Vec2 world) {
    if (!panel) return;
    const Vec2 p = panel->convertToNodeSpace(world);
    for (int k = 1; k <= 4; ++k) {
        Sprite* button = buttons[k];
        if (!button || !button->boundingBox().containsPoint(p)) continue;
        area_.setToucheOff(1.0f);
        button->runAction(ui::squashEffect());
        switch (k) {
            case 1:
                Audio::instance().playEffect("Button_Click.mp3");
                toggle();
                break;
            case 2:
                Audio::instance().playEffect("Button_Click.mp3");
                area_.leaveAfterClick(2);
                toggle();
                break;
            case 3:
                if (!isMusicOn) {
                    button->setImage("Poup_Btn_3.png");
                    setSound(true);
                } else {
                    // The click is heard before the sound goes off.
                    Audio::instance().playEffect("Button_Click.mp3");
                    button->setImage("Poup_Btn_3_1.png");
                    setSound(false);
                }
                area_.setToucheOff(0.5f);
                break;
            case 4:
                Audio::instance().playEffect("Button_Click.mp3");
                area_.leaveAfterClick(1);
                toggle();
                break;
        }
        return;
    }
}
