#pragma once
// The title screen and hub: play, the plane shop, the daily spin wheel with its countdown, the
// sound switch, the leaderboard, the stars won; planes cross the background
// now and then.
#include <vector>

#include "base/Geometry.h"
#include "scene/Scene.h"

namespace eng {
class KeyListener;
class Label;
class ParticleSystem;
class Sprite;
class Touch;
class TouchAllAtOnceListener;
}  // namespace eng

class Main_Scrren : public eng::Layer {
public:
    static eng::Scene* createScene();
    bool init() override;
    void update(float dt) override;

    /// One plane across the background on a random route.
    void Plane_Effect(float dt);
    /// The play button's delayed switch to the loading screen.
    void Go_Effect(float dt);
    void enableKeypad(float dt);

private:
    Main_Scrren();
    void buildItems();
    void startLoops();
    void onTouchBegan(const std::vector<eng::Touch*>& touches);
    void onBack();
    void soundPressed();
    void playPressed();
    void spinPressed();
    void leaderboardPressed();
    void titlePressed();
    void shopPressed();
    /// The spin button's idle loop: a wait, the wheel turn, a hop back to its resting point.
    eng::ActionPtr spinIdleLoop(float wait, eng::Vec2 rest);
    void turnWheel();
    void rearmSpinButton();

    eng::Sprite* background_ = nullptr;
    eng::Sprite* title_ = nullptr;
    eng::Sprite* playBtn_ = nullptr;
    eng::Sprite* soundBtn_ = nullptr;
    eng::Sprite* leaderBtn_ = nullptr;
    eng::Sprite* shopBtn_ = nullptr;
    eng::Sprite* spinBtn_ = nullptr;
    eng::Sprite* spinLights_ = nullptr;
    eng::Sprite* spinBack_ = nullptr;
    eng::Sprite* panel_ = nullptr;
    eng::Label* countdown_ = nullptr;
    eng::ParticleSystem* playParticle_ = nullptr;
    /// The stars won over the route, top right.
    eng::Sprite* starsPanel_ = nullptr;
    eng::Label* starsLabel_ = nullptr;
    eng::TouchAllAtOnceListener* touchListener_ = nullptr;
    eng::KeyListener* keyListener_ = nullptr;
    /// One button per batch of touches; cleared every frame.
    bool touchLock_ = false;
};
