#pragma once
#include "scene/Sprite.h"

namespace eng {

/// A bar that shows part of a sprite's image: from the midpoint along the change rate.
/// Midpoint (0, y) with rate (1, 0) fills left to right.
class ProgressBar : public Node {
public:
    static ProgressBar* create(Sprite* sprite);
    const char* typeName() const override { return "ProgressBar"; }
    void setPercentage(float p);
    float percentage() const { return percent_; }
    void setMidpoint(Vec2 m) { midpoint_ = m; }
    void setBarChangeRate(Vec2 r) { rate_ = r; }
    Sprite* sprite() const { return sprite_.get(); }
    void draw(RenderQueue& queue, const Affine& world, uint8_t opacity, Color3B color) override;

protected:
    ProgressBar() { setAnchorPoint({0.5f, 0.5f}); }
    Ref<Sprite> sprite_;
    float percent_ = 0;
    Vec2 midpoint_{0, 0.5f};
    Vec2 rate_{1, 0};
};

}  // namespace eng
