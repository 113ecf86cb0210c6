#include "launch/SceneTable.h"

#include "shell/SceneRegistry.h"

// Screens: one #include and one line per screen class. Add yours here.
#include "economy/Coin_Shop_Screen.h"
#include "economy/Daily_Coin.h"
#include "economy/Shop_Screen.h"
#include "gameplay/Play_area.h"
#include "screens/Level_Map.h"
#include "screens/Level_Map1.h"
#include "screens/Loading_Screen.h"
#include "screens/Main_Scrren.h"
#include "screens/RatePopup.h"
#include "screens/SplashScreen.h"

namespace {

eng::Layer* makeRatePopup() {
    auto* popup = new RatePopup();
    return popup->init() ? popup : nullptr;  // an unowned layer is freed with the frame
}

}  // namespace

void registerGameScenes() {
    // { class name as the game sets it, its scene factory, pushed in the game? }
    static const SceneEntry screens[] = {
        {"SplashScreen", &SplashScreen::createScene, false},
        {"Loading_Screen", &Loading_Screen::createScene, false},
        {"Main_Scrren", &Main_Scrren::createScene, false},
        {"Level_Map", &Level_Map::createScene, false},
        {"Level_Map1", &Level_Map1::createScene, false},
        {"Play_area", &Play_area::createScene, false},
        {"Shop_Screen", &Shop_Screen::createScene, true},
        {"Daily_Coin", &Daily_Coin::createScene, true},
        {"Coin_Shop_Screen", &Coin_Shop_Screen::createScene, true},
    };
    for (const SceneEntry& e : screens) registerScene(e);
    registerPopup({"RatePopup", &makeRatePopup});
}
