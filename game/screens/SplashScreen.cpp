/*
 * Plays the loading animation for a fixed time, then leaves for the main screen. init starts the
 * bar, the plane and a one-shot timer, which calls gotoHome.
 */
#include "screens/SplashScreen.h"

#include "action/Action.h"
#include "app/Director.h"
#include "platform/CommanBridge.h"
#include "scene/ProgressBar.h"
#include "scene/Sprite.h"
#include "screens/Main_Scrren.h"
#include "shell/ArtPacks.h"
#include "shell/Layout.h"
#include "shell/MakeScene.h"
#include "shell/Ui.h"

SplashScreen::SplashScreen() { setClassName("SplashScreen"); }

eng::Scene* SplashScreen::createScene() { return makeScene("SplashScreen", [] { return new SplashScreen(); }); }

bool SplashScreen::init() {
    art_ = screens::buildLoadingArt(this);
    ui::addBannerPlaceholder(this);

    // Bar and plane share one duration, so they finish together.
    art_.bar->runAction(eng::progressFromTo(screens::kLoadingSeconds, 0, 100));
    art_.plane->runAction(eng::moveTo(screens::kLoadingSeconds, layout::gridPoint(490, 200)));
    // A tenth of a second after the bar is full.
    scheduleOnce("gotoHome", [this](float) { gotoHome(); }, screens::kLoadingSeconds + 0.1f);
    return true;
}

void SplashScreen::gotoHome() {
    CommanBridge::getInstance()->initAddons();
    CommanBridge::getInstance()->loadAddons();
    // With the pack already there, the scene is replaced inside this call, so it comes last.
    art::whenReady(this, "Wait_Art", {art::kMainPack},
                   [] { eng::Director::instance().replaceScene(Main_Scrren::createScene()); });
}
