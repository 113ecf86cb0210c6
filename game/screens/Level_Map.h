#pragma once
// The first level map, for the normal progression: the route fixed with the last won level near
// the bottom, a pulsing ring on the next level; tapping the ring flies the plane there and starts
// the level.
#include <array>
#include <vector>

#include "scene/Scene.h"
#include "screens/LevelMapScreen.h"
#include "screens/LevelRoute.h"

namespace eng {
class ParticleSystem;
class Sprite;
class Touch;
}  // namespace eng

class Level_Map : public LevelMapScreen {
public:
    static eng::Scene* createScene();
    bool init() override;

    /// Flies the plane to the next level, then starts it.
    void Plane_effect();

    // What the map shows, for tests.
    eng::Node* scrollContainer() const { return scroll_; }
    eng::Sprite* circle(int level) const { return circles_[size_t(level_route::clampLevel(level) - 1)]; }
    eng::Sprite* ring() const { return ring_; }
    eng::Sprite* plane() const { return plane_; }
    int nextLevel() const { return next_; }
    float scroll() const { return scrollS_; }

private:
    Level_Map();
    void buildRoute();
    void onTouchEnded(const std::vector<eng::Touch*>& touches);

    eng::Layer* scroll_ = nullptr;
    std::array<eng::Sprite*, level_route::kPageCount> pages_{};
    std::array<eng::Sprite*, level_route::kLevelCount> circles_{};
    eng::Sprite* ring_ = nullptr;
    eng::Sprite* plane_ = nullptr;
    eng::ParticleSystem* particle_ = nullptr;
    int next_ = 1;
    float scrollS_ = 0;
};
