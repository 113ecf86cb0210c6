/*
 * Wires up input and scene changes for the level maps. listen registers a touch listener and a
 * back-key listener; a home tap reaches goHome through a delayed Navigate_Map, the back key
 * reaches it directly, and startPlay leads to the play area. Both exits share leaving_, so
 * whichever comes first wins. Call listen and addHomeButton before homeTapped, which uses what
 * they create.
 */
#include "screens/LevelMapScreen.h"

#include "app/Director.h"
#include "scene/Events.h"
#include "audio/Audio.h"
#include "gameplay/Play_area.h"
#include "platform/CommanBridge.h"
#include "scene/Sprite.h"
#include "screens/Main_Scrren.h"
#include "shell/ArtPacks.h"
#include "shell/GameState.h"
#include "shell/Layout.h"
#include "shell/Ui.h"

void LevelMapScreen::listen(TouchHandler began, TouchHandler ended) {
    auto touch = std::make_unique<eng::TouchAllAtOnceListener>();
    if (began) touch->onBegan = std::move(began);
    touch->onEnded = std::move(ended);
    touchListener_ = eng::Director::instance().events().add(std::move(touch), this);
    auto keys = std::make_unique<eng::KeyListener>();
    keys->onReleased = [this](eng::KeyCode k) { if (k == eng::KeyCode::Back) onBack(); };
    keyListener_ = eng::Director::instance().events().add(std::move(keys), this);
}

void LevelMapScreen::addHomeButton() {
    home_ = eng::Sprite::create("setting_Home.png");
    home_->setPosition(layout::topBarPoint(53, 1084));
    addChild(home_, 10);
}

bool LevelMapScreen::homeTapped(eng::Vec2 p) {
    // False lets the caller go on testing the tap; true means the tap is used up.
    if (!home_->boundingBox().containsPoint(p)) return false;
    // Touches stay off for 1 s while the move home comes after 0.5 s, so leaving_ is already set
    // when they return.
    setToucheOff(1.0f);
    eng::Audio::instance().playEffect("Button_Click.mp3");
    home_->runAction(ui::pressEffect());
    scheduleOnce("Navigate_Map", [this](float dt) { Navigate_Map(dt); }, 0.5f);
    return true;
}

void LevelMapScreen::addRouteEnds(eng::Node* firstPage, eng::Node* lastPage) {
    auto* start = eng::Sprite::create("start_Text.png");
    start->setPosition(130 + 310, 70);
    firstPage->addChild(start, 10);
    auto* end = eng::Sprite::create("End_Text.png");
    end->setPosition(130 + 310, 70);
    lastPage->addChild(end, 10);
}

void LevelMapScreen::setToucheOff(float t) {
    touchListener_->setEnabled(false);
    scheduleOnce("setTouche", [this](float dt) { setTouche(dt); }, t);
}

void LevelMapScreen::setTouche(float) { touchListener_->setEnabled(true); }

void LevelMapScreen::Navigate_Map(float) { goHome(); }

void LevelMapScreen::onBack() {
    if (isReviewRunning) {
        CommanBridge::getInstance()->Remove_ReviewPopUP();
        return;
    }
    goHome();
}

void LevelMapScreen::goHome() {
    if (leaving_) return;
    leaving_ = true;
    eng::Director::instance().replaceSceneFade(Main_Scrren::createScene(), 0.5f);
}

void LevelMapScreen::startPlay() {
    if (leaving_) return;
    // Set before the art is ready, so a back key pressed during the wait cannot also start a move
    // to the main screen.
    leaving_ = true;
    art::whenReady(this, "Wait_Art", {art::kPlayPack, art::kLevelPacks},
                   [] { eng::Director::instance().replaceSceneFade(Play_area::createScene(), 0.5f); });
}
