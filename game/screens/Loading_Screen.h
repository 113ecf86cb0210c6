#pragma once
// Between the main screen or play and a level map: the loading animation, an interstitial near
// its end, then the map of the current mode.
#include "scene/Scene.h"
#include "screens/LoadingArt.h"

class Loading_Screen : public eng::Layer {
public:
    static eng::Scene* createScene();
    bool init() override;

private:
    Loading_Screen();
    screens::LoadingArt art_;
};
