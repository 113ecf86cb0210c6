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
const char* const kFont = "Fredoka One.ttf";
const char* const kAheadTimer = "Result_Labels_Ahead";
constexpr float kBadgeFonts[2] = {50, 40};
/// The replay button's centre, below the board's foot (y 208).
constexpr float kReplayButtonY = 160;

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
    if (open) {
        open = false;
        area_.field().setResultOpen(false);
        isPoppupOpen = false;
        area_.setToucheOff(1.0f);
        ui::closePopupFrame(panel, shade);
        return;
    }

    ENG_LOG("View_Complate(%d)", result);
    // The level's progress and its score are one commit.
    prefs::Batch batch;
    const bool completed = result == 1;
    const float rx = layout::rx(), ry = layout::ry(), s = layout::scale();
    if (area_.pausePopup.open) area_.pausePopup.closeAtOnce();

    open = true;
    area_.field().setResultOpen(true);
    isPoppupOpen = true;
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
    // Its labels made ahead since the last landing, or made now.
    area_.unschedule(kAheadTimer);
    const std::vector<LabelsAhead::Text> shown = texts(result);
    play::addLevelBadge(panel, {160 * rx, 815 * ry}, kBadgeFonts[0], kBadgeFonts[1], &badge, &ahead_);

    // Outcome and progress.
    if (completed) {
        Audio::instance().stopAllEffects();
        isReviewRunning = false;
        area_.runAction(sequence(delay(1.0f), callFunc([] { CommanBridge::getInstance()->showFullAd(); })));
        area_.runAction(sequence(delay(0.5f), callFunc([] {
                                     Audio::instance().playEffect("Kids Cheering Sound Effect.mp3");
                                 })));
        if (!Level_Change) area_.advanceProgression();
    } else {
        area_.runAction(
            sequence(delay(0.7f), callFunc([] { Audio::instance().playEffect("Flower toppings.mp3"); })));
    }

    auto label = [&](int i, Color3B color, float x, float y) {
        const LabelsAhead::Text& t = shown[size_t(i)];
        labels[i] = ahead_.take(t.text, t.font, t.size);
        labels[i]->setColor(color);
        labels[i]->setPosition(x * rx, y * ry);
        panel->addChild(labels[i]);
    };
    label(0, {255, 255, 255}, 378, 815);

    // The score.
    label(1, kScoreColor, 313, 678);
    label(2, kScoreColor, 316, 610);
    const Vec2 rules[2] = {{310, 570}, {316, 430}};
    for (int i = 0; i < 2; ++i) {
        lines[i] = Sprite::create("Line_Poup.png");
        lines[i]->setPosition(rules[i].x * rx, rules[i].y * ry);
        lines[i]->setScale(s);
        panel->addChild(lines[i]);
    }
    label(3, kScoreColor, 318, 534);
    Total_Score = eng::saturatingAdd(Total_Score, totalBonus(completed, area_.landedCount()));
    prefs::storeInt(keys::Total_Score, Total_Score);
    label(4, kScoreColor, 306, 385);
    label(5, kScoreColor, 318, 466);
    ahead_.clear();

    // The buttons for this outcome.
    for (int k = 1; k <= 5; ++k) {
        auto* button = Sprite::create(numbered("View_Btn_%d.png", k));
        button->setPosition(kButtons[k].x * rx, kButtons[k].y * ry);
        button->setScale(s);
        button->setVisible(kButtons[k].completed == completed);
        panel->addChild(button);
        buttons[k] = button;
    }
    // Under the board, clear of its buttons: the crash seen again.
    if (!completed) area_.crashReplay.addButton(panel, {320 * rx, kReplayButtonY * ry});
}

std::vector<LabelsAhead::Text> ResultPopup::texts(int result) const {
    const bool completed = result == 1;
    const int landed = area_.landedCount();
    const int bonus = totalBonus(completed, landed);
    // The gaps are part of the texts: they line the numbers up on the board.
    return {{completed ? "COMPLETED" : "FAILED", kFont, 50},
            {numbered("PLANES                   %.2d", landed), kFont, 30},
            {numbered("LEVEL BONUS         %.2d", levelBonus(completed, landed)), kFont, 30},
            {numbered("TOTAL BONUS        +%.2d", bonus), kFont, 30},
            {numbered("%.2d", eng::saturatingAdd(Total_Score, bonus)), kFont, 55},
            {numbered("COLLECT COIN        %.2d", area_.coinsCollected()), kFont, 30},
            play::levelBadgeNumber(kBadgeFonts[0], kBadgeFonts[1])};
}

void ResultPopup::prepareFor(int result) {
    // Laid out and rasterised with the popup's first frame, its texts were most of it (up to
    // 2 ms); a piece a frame, each of the frames before stays a small one. A text that changes
    // before the popup opens is made then, as before.
    ahead_.start(texts(result));
    area_.schedule(kAheadTimer, [this](float) {
        if (!ahead_.step()) area_.unschedule(kAheadTimer);
    });
}

void ResultPopup::prepare() {
    // On the popup's first frame, opening the font at the popup's sizes, the first use of each
    // glyph at them and rasterising its title were most of the frame. Done now, while the level
    // loads, the fonts stay open with their glyphs, numbers and all, and the text cache keeps
    // the titles; the labels themselves go with this frame.
    for (int result : {1, 2}) {
        const std::vector<LabelsAhead::Text> all = texts(result);
        Label::createWithTTF(all[0].text, all[0].font, all[0].size)->rasteriseAhead();
        for (const LabelsAhead::Text& t : all) Label::loadGlyphs(t.text + "0123456789", t.font, t.size);
    }
}

void ResultPopup::onTouch(Vec2 world) {
    if (!panel) return;
    if (area_.crashReplay.onTouch(world)) return;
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
                area_.continuePopup.show();
                return;
        }
    }
}
