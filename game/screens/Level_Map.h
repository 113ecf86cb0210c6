#pragma once
// The first level map, for the normal progression: the route fixed with the last won level near
// the bottom, a pulsing ring on the next level; tapping the ring flies the plane there and starts
// the level.
#include <array>
#include <vector>

#include "scene/Scene.h"
#include "screens/LevelRoute.h"

namespace eng {
class KeyListener;
class ParticleSystem;
class Sprite;
class Touch;
class TouchAllAtOnceListener;
}  // namespace eng

class Level_Map : public eng::Layer {
public:
    static eng::Scene* createScene();
    bool init() override;

    /// Flies the plane to the next level, then starts it.
    void Plane_effect();
    /// Touches off now, on again after t seconds (setTouche).
    void setToucheOff(float t);
    void setTouche(float dt);
    void Navigate_Map(float dt);

    // What the map shows, for tests.
    eng::Node* scrollContainer() const { return scroll_; }
    eng::Sprite* circle(int level) const { return circles_[size_t(level_route::clampLevel(level) - 1)]; }
    eng::Sprite* ring() const { return ring_; }
    eng::Sprite* plane() const { return plane_; }
    eng::Sprite* homeButton() const { return home_; }
    int nextLevel() const { return next_; }
    float scroll() const { return scrollS_; }

private:
    Level_Map();
    void buildRoute();
    void onTouchEnded(const std::vector<eng::Touch*>& touches);
    void onBack();
    void startPlay();
    void goHome();

    eng::Layer* scroll_ = nullptr;
    std::array<eng::Sprite*, level_route::kPageCount> pages_{};
    std::array<eng::Sprite*, level_route::kLevelCount> circles_{};
    eng::Sprite* ring_ = nullptr;
    eng::Sprite* plane_ = nullptr;
    eng::ParticleSystem* particle_ = nullptr;
    eng::Sprite* home_ = nullptr;
    eng::TouchAllAtOnceListener* touchListener_ = nullptr;
    eng::KeyListener* keyListener_ = nullptr;
    int next_ = 1;
    float scrollS_ = 0;
    /// Set once the map has asked for another scene; later requests are dropped.
    bool leaving_ = false;
};
