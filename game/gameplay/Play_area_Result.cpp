// The end of a level: the stored progress, and leaving the scene for the next attempt or the
// loading screen.
#include "app/Director.h"
#include "gameplay/Play_area.h"
#include "shell/SceneRegistry.h"
#include "shell/GameState.h"
#include "shell/PrefKeys.h"
#include "shell/Store.h"

using namespace eng;

namespace {

constexpr int kLastLevel = 119;

}  // namespace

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

void Play_area::leaveAfterClick(int selector) {
    nextViewSelector = selector;
    scheduleOnce("next_View", [this](float dt) { next_View(dt); }, 0.7f);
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
