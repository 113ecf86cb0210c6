/*
 * Shows the outcome of a level, adds its bonus to the stored total and acts on the buttons. toggle
 * both opens and closes: opening builds the frame, score board and buttons afresh, and closing
 * changes no score. onTouch finds the button under a touch, starts the way out and usually closes
 * the popup through toggle again. prepare is meant to run while the level loads, ahead of the
 * first opening.
 */
#include "gameplay/ResultPopup.h"

#include <string>

#include "action/Action.h"
#include "audio/Audio.h"
#include "base/Log.h"
#include "base/Saturating.h"
#include "base/TextNumber.h"
#include "gameplay/LevelBadge.h"
#include "gameplay/Play_area.h"
#include "platform/CommanBridge.h"
#include "render/RenderQueue.h"
#include "scene/Label.h"
#include "scene/Sprite.h"
#include "shell/GameState.h"
#include "shell/Layout.h"
#include "shell/PrefKeys.h"
#include "shell/Store.h"
#include "shell/Ui.h"

using namespace eng;
using eng::textnum::numbered;

namespace {

constexpr Color3B kScoreColor{81, 15, 24};

// Positions are in layout units on the panel and are multiplied by rx and ry when used. Buttons 1
// to 3 belong to a completed level, 4 and 5 to a failed one; entry 0 only fills the gap before
// number 1.
struct ButtonPlace {
    float x, y;
    bool completed;  ///< shown after a completed level, else after a failed one
};
// Indexed by button number 1..5.
constexpr ButtonPlace kButtons[6] = {
    {0, 0, false}, {314, 300, true}, {495, 310, true}, {145, 310, true}, {198, 310, false}, {440, 310, false}};

}  // namespace

int ResultPopup::levelBonus(bool completed, int landed) { return completed ? 2 * landed : 0; }

// Equals the planes landed plus levelBonus, and the board prints all three, so the two formulas
// must change together. Twelve landed give 12 + 24 = 36 when completed and 12 + 0 = 12 when
// failed.
int ResultPopup::totalBonus(bool completed, int landed) { return completed ? 3 * landed : landed; }

void ResultPopup::toggle(int result) {
    // While open, any call closes, whatever the result passed. Returning here keeps the score from
    // being added a second time.
    if (open) {
        open = false;
        isPoppupOpen = false;
        area_.setToucheOff(1.0f);
        ui::closePopupFrame(panel, shade);
        return;
    }

    ENG_LOG("View_Complate(%d)", result);
    // The level's progress and its score are one commit.
    prefs::Batch batch;
    // Only 1 means completed; every other value, such as the 2 a crash passes, takes the failed
    // path.
    const bool completed = result == 1;
    const float rx = layout::rx(), ry = layout::ry(), s = layout::scale();
    if (area_.pausePopup.open) area_.pausePopup.closeAtOnce();

    open = true;
    isPoppupOpen = true;
    // The panel of an earlier opening goes first. The labels, lines and buttons held from it are
    // all set again below.
    if (panel) {
        panel->removeAllChildren();
        panel->removeFromParent();
        panel = nullptr;
    }
    if (shade) shade->removeFromParent();

    // The shade, and the panel growing from the middle with the board and the level badge.
    const ui::PopupFrame frame = ui::addPopupFrame(&area_, "View_Popup.png", {GameLayerPositionX, GameLayerPositionY});
    shade = frame.shade;
    panel = frame.panel;
    board = frame.board;
    panel->runAction(scaleTo(0.5f, s));
    play::addLevelBadge(panel, {160 * rx, 815 * ry}, 50, 40, &badge);

    // Outcome and progress.
    if (completed) {
        Audio::instance().stopAllEffects();
        isReviewRunning = false;
        area_.runAction(sequence(delay(1.0f), callFunc([] { CommanBridge::getInstance()->showFullAd(); })));
        area_.runAction(sequence(delay(0.5f), callFunc([] {
                                     Audio::instance().playEffect("Kids Cheering Sound Effect.mp3");
                                 })));
        // With Level_Change set, the advance waits for button 1, which calls advanceFreeChoice.
        if (!Level_Change) area_.advanceProgression();
    } else {
        // Run on the play area, which a crash does not pause along with the game layer. The 0.7 s
        // delay lets the crash's blast, started after 0.2 s, come first.
        area_.runAction(
            sequence(delay(0.7f), callFunc([] { Audio::instance().playEffect("Flower toppings.mp3"); })));
    }

    auto* title = Label::createWithTTF(completed ? "COMPLETED" : "FAILED", "Fredoka One.ttf", 50);
    title->setColor({255, 255, 255});
    title->setPosition(378 * rx, 815 * ry);
    panel->addChild(title);
    labels[0] = title;

    // The score. The gaps are part of the texts: they line the numbers up on the board.
    const int landed = area_.landedCount;
    const int bonus = totalBonus(completed, landed);
    auto scoreLabel = [&](const std::string& text, float size, float x, float y) {
        auto* label = Label::createWithTTF(text, "Fredoka One.ttf", size);
        label->setColor(kScoreColor);
        label->setPosition(x * rx, y * ry);
        panel->addChild(label);
        return label;
    };
    // "%.2d" pads to at least two digits: 7 prints as 07 and 123 stays 123.
    labels[1] = scoreLabel(numbered("PLANES                   %.2d", landed), 30, 313, 678);
    labels[2] = scoreLabel(numbered("LEVEL BONUS         %.2d", levelBonus(completed, landed)), 30, 316, 610);
    const Vec2 rules[2] = {{310, 570}, {316, 430}};
    for (int i = 0; i < 2; ++i) {
        lines[i] = Sprite::create("Line_Poup.png");
        lines[i]->setPosition(rules[i].x * rx, rules[i].y * ry);
        lines[i]->setScale(s);
        panel->addChild(lines[i]);
    }
    labels[3] = scoreLabel(numbered("TOTAL BONUS        +%.2d", bonus), 30, 318, 534);
    // Added before the large figure is made, so that figure already includes this level's bonus.
    Total_Score = eng::saturatingAdd(Total_Score, bonus);
    prefs::storeInt(keys::Total_Score, Total_Score);
    labels[4] = scoreLabel(numbered("%.2d", Total_Score), 55, 306, 385);
    // Shown only: coins are not part of the bonus, and Play_area::update has already stored each
    // one when it was collected.
    labels[5] = scoreLabel(numbered("COLLECT COIN        %.2d", area_.coinsCollected), 30, 318, 466);

    // The buttons for this outcome.
    for (int k = 1; k <= 5; ++k) {
        auto* button = Sprite::create(numbered("View_Btn_%d.png", k));
        button->setPosition(kButtons[k].x * rx, kButtons[k].y * ry);
        button->setScale(s);
        // All five buttons exist after each opening; visibility alone picks the set, and onTouch
        // relies on it to ignore the others.
        button->setVisible(kButtons[k].completed == completed);
        panel->addChild(button);
        buttons[k] = button;
    }
}

void ResultPopup::prepare() {
    // On the popup's first frame, opening the font at the popup's sizes and rasterising its
    // title with its rim were most of the frame. Done now, while the level loads, the fonts stay
    // open and the text cache keeps the titles; the labels themselves go with this frame.
    eng::RenderQueue scratch;
    scratch.reset(eng::Affine::identity());
    // Text, font, size and colour match the title made in toggle. A change there has to be
    // repeated here, or the prepared text is not the one shown.
    for (const char* title : {"COMPLETED", "FAILED"})
        Label::createWithTTF(title, "Fredoka One.ttf", 50)->draw(scratch, eng::Affine::identity(), 255, {255, 255, 255});
    // The two sizes used by the score lines and the large total in toggle.
    for (float size : {30.0f, 55.0f}) Label::createWithTTF("00", "Fredoka One.ttf", size);
}

void ResultPopup::onTouch(Vec2 world) {
    if (!panel) return;
    // Button boxes are in the panel's space, so converting the touch also allows for the panel
    // still growing.
    const Vec2 p = panel->convertToNodeSpace(world);
    for (int k = 1; k <= 5; ++k) {
        Sprite* button = buttons[k];
        if (!button || !button->isVisible() || !button->boundingBox().containsPoint(p)) continue;
        area_.setToucheOff(1.0f);
        button->runAction(ui::squashEffect());
        switch (k) {
            case 1:
                Audio::instance().playEffect("Button_Click.mp3");
                if (Level_Change) area_.advanceFreeChoice();
                area_.leaveAfterClick(2);
                // The popup is open at this point, so this closes it; the 1 is not read as a
                // result.
                toggle(1);
                return;
            case 2:
                area_.shareScreenshot();
                break;  // the popup stays open
            case 3:
                Audio::instance().playEffect("Button_Click.mp3");
                area_.leaveAfterClick(1);
                toggle(1);
                return;
            case 4:
                Audio::instance().playEffect("Button_Click.mp3");
                area_.leaveAfterClick(2);
                toggle(2);
                return;
            case 5:
                Audio::instance().playEffect("Button_Click.mp3");
                // The result popup is not toggled here, so it stays open behind the continue
                // popup.
                area_.continuePopup.show();
                return;
        }
    }
}
