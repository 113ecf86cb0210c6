#include "screens/Loading_Screen.h"

#include "action/Action.h"
#include "app/Director.h"
#include "platform/AdNetwork.h"
#include "scene/ProgressBar.h"
#include "scene/Sprite.h"
#include "screens/Level_Map.h"
#include "screens/Level_Map1.h"
#include "screens/LevelMapScreen.h"
#include "shell/ArtPacks.h"
#include "shell/GameState.h"
#include "shell/Layout.h"
#include "shell/MakeScene.h"

Loading_Screen::Loading_Screen() { setClassName("Loading_Screen"); }

eng::Scene* Loading_Screen::createScene() { return makeScene("Loading_Screen", [] { return new Loading_Screen(); }); }

bool Loading_Screen::init() {
    art_ = screens::buildLoadingArt(this);

    // The mode is read now: the map that follows is the one this screen was opened for.
    const bool freeChoice = Level_Change;
    art_.bar->runAction(eng::sequence(eng::progressFromTo(screens::kLoadingSeconds, 0, 100), eng::callFunc([this, freeChoice] {
        // The map, and the play field a map leads to, are there before the map shows.
        art::whenReady(this, "Wait_Art", {art::kMapsPack, art::kPlayPack, art::kLevelPacks}, [freeChoice] {
            eng::Director::instance().replaceScene(freeChoice ? Level_Map1::createScene() : Level_Map::createScene());
        });
    })));
    art_.plane->runAction(eng::moveTo(screens::kLoadingSeconds, layout::gridPoint(490, 200)));
    // The map opens at once when the bar is full: its art is made ready while the bar fills
    // (once its pack is in, where packs come).
    art::whenReady(this, "Prepare_Map", {art::kMapsPack}, [] { LevelMapScreen::prepareArt(); });
    isReviewRunning = false;
    // 0.3 s before this screen is replaced: a rate popup offered here would vanish at once.
    runAction(eng::sequence(eng::delay(2.7f), eng::callFunc([] { AdNetwork::getInstance()->showFullAd(false); })));
    return true;
}
