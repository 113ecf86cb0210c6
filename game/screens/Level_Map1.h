#pragma once
// The second level map, for free-choice mode: the whole route in a vertical scroll view; tapping
// any level flies the plane there and starts it. The scroll position and the choice are stored.
#include <array>
#include <vector>

#include "base/Geometry.h"
#include "scene/Scene.h"
#include "screens/LevelMapScreen.h"
#include "screens/LevelRoute.h"

namespace eng {
class ParticleSystem;
class ScrollView;
class Sprite;
class Touch;
}  // namespace eng

class Level_Map1 : public LevelMapScreen {
public:
    static eng::Scene* createScene();
    bool init() override;
    ~Level_Map1() override;

    /// Height of the scrolled route.
    static constexpr float kContentHeight = 34648;
    static constexpr float kViewWidth = 15000;

    // What the map shows, for tests.
    eng::ScrollView* scrollView() const { return scrollView_; }
    eng::Sprite* circle(int level) const { return circles_[size_t(level_route::clampLevel(level) - 1)]; }
    eng::Sprite* plane() const { return plane_; }

private:
    Level_Map1();
    void buildRoute();
    void onTouchBegan(const std::vector<eng::Touch*>& touches);
    void onTouchEnded(const std::vector<eng::Touch*>& touches);
    /// The level whose circle holds a point of the route, other than the current one; 0 if none.
    int levelAt(eng::Vec2 routePoint) const;
    void chooseLevel(int level);

    eng::ScrollView* scrollView_ = nullptr;
    std::array<eng::Sprite*, level_route::kPageCount> pages_{};
    std::array<eng::Sprite*, level_route::kLevelCount> circles_{};
    eng::Sprite* plane_ = nullptr;
    eng::ParticleSystem* particle_ = nullptr;
    eng::Vec2 touchStart_;
    /// A level has been chosen: the plane is on its way; further taps choose nothing.
    bool chosen_ = false;
};
