#pragma once
#include <functional>
#include <vector>

#include "scene/Scene.h"

namespace eng {

class TouchOneByOneListener;
class Touch;

/// A window onto a larger content node. The view clips to its own size; the content is moved by
/// dragging (with inertia after release and a springy return at the ends) or by code.
///
/// The content offset is the container's position inside the view: (0, 0) shows the content's
/// bottom-left corner at the view's bottom-left; scrolling up to the content's top goes down to
/// (0, viewHeight - contentHeight).
///
/// The view hears touches through a one-by-one listener that does not swallow, so a screen's own
/// listeners still hear the same touches. A touch that ends within the tap distance of where it
/// began never moved the content and counts as a tap.
class ScrollView : public Layer {
public:
    enum class Direction { Horizontal, Vertical, Both };

    static ScrollView* create(Size viewSize);
    const char* typeName() const override { return "ScrollView"; }

    void setViewSize(Size size);
    Size viewSize() const { return contentSize(); }
    /// The scrolled node; add the content to it. Anchor (0, 0), placed at the content offset.
    Node* container() const { return container_; }
    /// Size of the scrolled content (the container's size).
    void setContainerSize(Size size);
    Size containerSize() const;

    void setDirection(Direction d) { direction_ = d; }
    Direction direction() const { return direction_; }
    /// With bounce on, a drag may pull past the ends (with resistance) and springs back on release.
    void setBounceable(bool on) { bounceable_ = on; }
    bool isBounceable() const { return bounceable_; }
    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    /// How far (points) a touch may wander and still be a tap; 10 by default.
    void setTapDistance(float points) { tapDistance_ = points; }
    float tapDistance() const { return tapDistance_; }

    /// Moves the content, kept within the bounds. Animated: over a short spring time.
    void setContentOffset(Vec2 offset, bool animated = false);
    /// Moves the content to the offset (kept within the bounds) evenly over the given seconds.
    void setContentOffsetInDuration(Vec2 offset, float seconds);
    Vec2 contentOffset() const;
    /// The lowest offset (content's top-right end shown) and the highest (its bottom-left).
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;

    /// A finger has moved the content and is still down.
    bool isDragging() const { return dragging_; }
    /// The content is moving on its own (inertia, spring-back or an animated offset).
    bool isScrolling() const { return animating_ || decelerating_; }
    Vec2 velocity() const { return velocity_; }

    /// Called whenever the offset changes.
    std::function<void(ScrollView*)> onScroll;
    /// Called with the world location of a touch that ended as a tap on the view.
    std::function<void(Vec2)> onTap;

protected:
    explicit ScrollView(Size viewSize);

private:
    bool touchBegan(Touch* t);
    void touchMoved(Touch* t);
    void touchEnded(Touch* t, bool cancelled);
    /// Local (view-space) position of a world point.
    Vec2 toLocal(Vec2 world) const;
    Vec2 restrict(Vec2 delta) const;
    Vec2 clampOffset(Vec2 offset) const;
    bool outOfBounds(Vec2 offset) const;
    void applyOffset(Vec2 offset);
    void startStepping();
    void step(float dt);
    void stopMotion();

    Node* container_ = nullptr;
    TouchOneByOneListener* listener_ = nullptr;
    Direction direction_ = Direction::Both;
    bool bounceable_ = true;
    bool touchEnabled_ = true;
    float tapDistance_ = 10;

    // The one finger being followed.
    int touchId_ = -1;
    Vec2 touchStart_;   // world
    Vec2 lastLocal_;    // where the content last followed the finger to
    bool dragging_ = false;
    struct Sample { double time; Vec2 local; };
    std::vector<Sample> samples_;

    // Motion on its own.
    bool decelerating_ = false;
    Vec2 velocity_;
    bool animating_ = false;
    bool animEase_ = false;
    Vec2 animFrom_, animTo_;
    float animElapsed_ = 0, animDuration_ = 0;
};

}  // namespace eng
