#pragma once
// The first scene of the process: the loading animation, then the platform services start and
// the main screen takes over.
#include "scene/Scene.h"
#include "screens/LoadingArt.h"

class SplashScreen : public eng::Layer {
public:
    static eng::Scene* createScene();
    bool init() override;

    void gotoHome();

private:
    SplashScreen();
    screens::LoadingArt art_;
};
