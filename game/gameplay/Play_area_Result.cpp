// The end of a level: the result popup with its score, the stored progress and score total, the
// popup's buttons, and leaving the scene for the next attempt or the loading screen.
#include <cstdio>
#include <string>

#include "action/Action.h"
#include "app/Director.h"
#include "audio/Audio.h"
#include "base/Log.h"
#include "base/Saturating.h"
#include "gameplay/Play_area.h"
#include "platform/CommanBridge.h"
#include "render/RenderQueue.h"
#include "scene/Label.h"
#include "scene/Sprite.h"
#include "shell/SceneRegistry.h"
#include "shell/GameState.h"
#include "shell/Layout.h"
#include "shell/PrefKeys.h"
#include "shell/Store.h"
#include "shell/Ui.h"

using namespace eng;

namespace {

constexpr Color3B kScoreColor{81, 15, 24};
constexpr int kLastLevel = 119;

struct ButtonPlace {
    float x, y;
    bool completed;  ///< shown after a completed level, else after a failed one
};
// Indexed by button number 1..5.
constexpr ButtonPlace kResultButtons[6] = {
    {0, 0, false}, {314, 300, true}, {495, 310, true}, {145, 310, true}, {198, 310, false}, {440, 310, false}};

std::string format(const char* fmt, int n) {
    char buf[96];
    std::snprintf(buf, sizeof buf, fmt, n);
    return buf;
}

}  // namespace

int Play_area::levelBonus(bool completed, int landed) { return completed ? 2 * landed : 0; }

int Play_area::totalBonus(bool completed, int landed) { return completed ? 3 * landed : landed; }

void Play_area::advanceProgression() {
    Which_Level += 1;
    prefs::storeInt(keys::Level_Number, Which_Level);
    if (Which_Level == kLastLevel + 1) {
        // The route is finished: from now on levels are picked on the free-choice map.
        Level_Change = true;
        change_Level = true;
        prefs::storeBool(keys::Level_Change, Level_Change);
    }
}

void Play_area::advanceFreeChoice() {
    Which_Level += 1;
    prefs::storeInt(keys::Level_Change_Level_Number, Which_Level);
}

Label* Play_area::addBadge(Node* panel, Vec2 at, float smallFont, float largeFont, Sprite** badgeOut) {
    auto* badge = Sprite::create("Poup_Rounded.png");
    badge->setPosition(at);
    badge->setScale(layout::scale());
    panel->addChild(badge);
    auto* number = Label::createWithTTF(format("%d", Which_Level), "Fredoka One.ttf",
                                        Which_Level < 100 ? smallFont : largeFont);
    number->setColor({255, 255, 255});
    number->setPosition(badge->contentSize().width / 2, badge->contentSize().height / 2);
    badge->addChild(number);
    if (badgeOut) *badgeOut = badge;
    return number;
}

void Play_area::closePausePopupAtOnce() {
    // A level that ends while the pause popup is up (the last landing's second, a plane that
    // came in during the pause) shows its result in place of the pause popup; the field stays
    // frozen.
    pausePopupOpen = false;
    if (pausePanel) pausePanel->removeFromParent();
    if (pauseShade) pauseShade->removeFromParent();
    pausePanel = nullptr;
    pauseShade = nullptr;
    pauseBoard = pauseBadge = nullptr;
    for (auto*& b : pauseButtons) b = nullptr;
}

void Play_area::View_Complate(int result) {
    if (resultPopupOpen) {
        resultPopupOpen = false;
        isPoppupOpen = false;
        setToucheOff(1.0f);
        if (resultPanel)
            resultPanel->runAction(sequence(delay(0.5f), easeElasticInOut(scaleTo(0.2f, 0.0f), 0.3f)));
        if (ColorLayer* shade = resultShade) {
            resultShade = nullptr;
            shade->runAction(sequence(delay(0.7f), removeSelf()));
        }
        return;
    }

    ENG_LOG("View_Complate(%d)", result);
    // The level's progress and its score are one commit.
    prefs::Batch batch;
    const bool completed = result == 1;
    const float rx = layout::rx(), ry = layout::ry(), s = layout::scale();
    if (pausePopupOpen) closePausePopupAtOnce();

    // 1. Open.
    resultPopupOpen = true;
    isPoppupOpen = true;
    if (resultPanel) {
        resultPanel->removeAllChildren();
        resultPanel->removeFromParent();
        resultPanel = nullptr;
    }
    if (resultShade) resultShade->removeFromParent();

    // 2-3. Shade and the panel growing from the middle.
    resultShade = ColorLayer::create({0, 0, 0, 170});
    resultShade->setPosition(0, 0);
    resultShade->setScale(s * BackgroundScale);
    addChild(resultShade, 250);
    resultPanel = Layer::create();
    resultPanel->setPosition(GameLayerPositionX, GameLayerPositionY);
    resultPanel->setScale(0);
    addChild(resultPanel, 250);
    resultPanel->runAction(scaleTo(0.5f, s));

    // 4. Board and level badge.
    resultBoard = Sprite::create("View_Popup.png");
    resultBoard->setPosition(320 * rx, 568 * ry);
    resultBoard->setScale(s);
    resultPanel->addChild(resultBoard);
    addBadge(resultPanel, {160 * rx, 815 * ry}, 50, 40, &resultBadge);

    // 5. Outcome and progress.
    if (completed) {
        Audio::instance().stopAllEffects();
        isReviewRunning = false;
        runAction(sequence(delay(1.0f), callFunc([] { CommanBridge::getInstance()->showFullAd(); })));
        runAction(sequence(delay(0.5f), callFunc([] {
                               Audio::instance().playEffect("Kids Cheering Sound Effect.mp3");
                           })));
        if (!Level_Change) advanceProgression();
    } else {
        runAction(sequence(delay(0.7f), callFunc([] { Audio::instance().playEffect("Flower toppings.mp3"); })));
    }

    // 6. Title.
    auto* title = Label::createWithTTF(completed ? "COMPLETED" : "FAILED", "Fredoka One.ttf", 50);
    title->setColor({255, 255, 255});
    title->setPosition(378 * rx, 815 * ry);
    resultPanel->addChild(title);
    resultLabels[0] = title;

    // 7. Score. The gaps are part of the texts: they line the numbers up on the board.
    const int landed = landedCount;
    const int bonus = totalBonus(completed, landed);
    auto scoreLabel = [&](const std::string& text, float size, float x, float y) {
        auto* label = Label::createWithTTF(text, "Fredoka One.ttf", size);
        label->setColor(kScoreColor);
        label->setPosition(x * rx, y * ry);
        resultPanel->addChild(label);
        return label;
    };
    resultLabels[1] = scoreLabel(format("PLANES                   %.2d", landed), 30, 313, 678);
    resultLabels[2] = scoreLabel(format("LEVEL BONUS         %.2d", levelBonus(completed, landed)), 30, 316, 610);
    const Vec2 rules[2] = {{310, 570}, {316, 430}};
    for (int i = 0; i < 2; ++i) {
        resultLines[i] = Sprite::create("Line_Poup.png");
        resultLines[i]->setPosition(rules[i].x * rx, rules[i].y * ry);
        resultLines[i]->setScale(s);
        resultPanel->addChild(resultLines[i]);
    }
    resultLabels[3] = scoreLabel(format("TOTAL BONUS        +%.2d", bonus), 30, 318, 534);
    Total_Score = eng::saturatingAdd(Total_Score, bonus);
    prefs::storeInt(keys::Total_Score, Total_Score);
    resultLabels[4] = scoreLabel(format("%.2d", Total_Score), 55, 306, 385);
    resultLabels[5] = scoreLabel(format("COLLECT COIN        %.2d", coinsCollected), 30, 318, 466);

    // 8. Buttons for this outcome.
    for (int k = 1; k <= 5; ++k) {
        auto* button = Sprite::create(format("View_Btn_%d.png", k));
        button->setPosition(kResultButtons[k].x * rx, kResultButtons[k].y * ry);
        button->setScale(s);
        button->setVisible(kResultButtons[k].completed == completed);
        resultPanel->addChild(button);
        resultButtons[k] = button;
    }

}

void Play_area::prepareResult() {
    // On the popup's first frame, opening the font at the popup's sizes and rasterising its
    // title with its rim were most of the frame. Done now, while the level loads, the fonts stay
    // open and the text cache keeps the titles; the labels themselves go with this frame.
    eng::RenderQueue scratch;
    scratch.reset(eng::Affine::identity());
    for (const char* title : {"COMPLETED", "FAILED"})
        Label::createWithTTF(title, "Fredoka One.ttf", 50)->draw(scratch, eng::Affine::identity(), 255, {255, 255, 255});
    for (float size : {30.0f, 55.0f}) Label::createWithTTF("00", "Fredoka One.ttf", size);
}

void Play_area::onResultTouch(Vec2 world) {
    if (!resultPanel) return;
    const Vec2 p = resultPanel->convertToNodeSpace(world);
    for (int k = 1; k <= 5; ++k) {
        Sprite* button = resultButtons[k];
        if (!button || !button->isVisible() || !button->boundingBox().containsPoint(p)) continue;
        setToucheOff(1.0f);
        button->runAction(ui::squashEffect());
        switch (k) {
            case 1:
                Audio::instance().playEffect("Button_Click.mp3");
                nextViewSelector = 2;
                if (Level_Change) advanceFreeChoice();
                scheduleOnce("next_View", [this](float dt) { next_View(dt); }, 0.7f);
                View_Complate(1);
                return;
            case 2:
                shareScreenshot();
                break;  // the popup stays open
            case 3:
                nextViewSelector = 1;
                Audio::instance().playEffect("Button_Click.mp3");
                scheduleOnce("next_View", [this](float dt) { next_View(dt); }, 0.7f);
                View_Complate(1);
                return;
            case 4:
                Audio::instance().playEffect("Button_Click.mp3");
                nextViewSelector = 2;
                scheduleOnce("next_View", [this](float dt) { next_View(dt); }, 0.7f);
                View_Complate(2);
                return;
            case 5:
                Audio::instance().playEffect("Button_Click.mp3");
                Video_Popup_Create();
                return;
        }
    }
}

void Play_area::next_View(float) {
    auto& director = Director::instance();
    switch (nextViewSelector) {
        case 1:
            if (Scene* s = createSceneNamed("Loading_Screen")) director.replaceSceneFade(s, 0.5f);
            break;
        case 2:
            // After the last level of the route, or in free-choice mode, the map picks what is next.
            if (Which_Level != kLastLevel + 1 && !Level_Change)
                director.replaceSceneFade(Play_area::createScene(), 0.5f);
            else
                if (Scene* s = createSceneNamed("Loading_Screen")) director.replaceSceneFade(s, 0.5f);
            break;
        default:
            break;
    }
}
