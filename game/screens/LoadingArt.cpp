/*
 * Assembles the loading picture in its starting state and hands back pointers to the pieces,
 * leaving all movement to the caller. The background goes straight on the screen, while title, bar
 * and plane sit in the game area layer and use its grid.
 */
#include "screens/LoadingArt.h"

#include "scene/ProgressBar.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "shell/GameState.h"
#include "shell/Layout.h"

namespace screens {

LoadingArt buildLoadingArt(eng::Layer* screen) {
    LoadingArt a;
    a.background = eng::Sprite::create("SP_Bg.png");
    a.background->setPosition(layout::screenPoint(320, 568));
    // Stretched over the whole visible area, so tall and wide screens show no bare edges.
    a.background->setScale(BackgroundScale);
    screen->addChild(a.background, 0);

    a.gameArea = layout::gameAreaLayer();
    screen->addChild(a.gameArea, 0);

    a.title = eng::Sprite::create("LOADING.png");
    a.title->setPosition(layout::gridPoint(320, 270));
    a.gameArea->addChild(a.title, 0);

    a.barFrame = eng::Sprite::create("SP_Loading_Back.png");
    a.barFrame->setPosition(layout::gridPoint(320, 200));
    a.gameArea->addChild(a.barFrame, 10);

    a.bar = eng::ProgressBar::create(eng::Sprite::create("SP_Loading_Progress.png"));
    // Anchored at the left edge and changing in width alone, so the bar grows rightwards at full
    // height.
    a.bar->setMidpoint({0, 0.5f});
    a.bar->setBarChangeRate({1, 0});
    a.bar->setPercentage(0);
    a.bar->setPosition(layout::gridPoint(320, 200));
    a.gameArea->addChild(a.bar, 10);

    a.plane = eng::Sprite::create("SP_plane.png");
    // Left end of the flight; the loading screen moves the plane to 490 in the same 3 s the bar
    // takes to fill.
    a.plane->setPosition(layout::gridPoint(127, 200));
    a.gameArea->addChild(a.plane, 10);
    return a;
}

}  // namespace screens
