#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Color.h"
#include "base/Geometry.h"
#include "scene/ActionBase.h"

namespace eng {

/// An action with a duration.
class IntervalAction : public Action {
public:
    explicit IntervalAction(float duration) : duration_(duration) {}
    void startWithTarget(Node* target) override;
    bool isDone() const override;
    void step(float dt) override;
    float duration() const override { return duration_; }
    double elapsed() const { return elapsed_; }

protected:
    float duration_;
    double elapsed_ = 0;
};

/// Happens at once (call-back, show, hide, remove-self, place).
class InstantAction : public IntervalAction {
public:
    InstantAction() : IntervalAction(0) {}
    void startWithTarget(Node* target) override { IntervalAction::startWithTarget(target); fired_ = false; }
    /// dt is the time the frame has left when the step fires; what it starts runs from then.
    void step(float dt) override;
    bool isDone() const override { return fired_; }
    void update(float t) override;

protected:
    virtual void fire() = 0;
    bool fired_ = false;
};

// ---- Instant actions ----
ActionPtr callFunc(std::function<void()> fn);
ActionPtr removeSelf();
ActionPtr show();
ActionPtr hide();
ActionPtr place(Vec2 position);

// ---- Interval actions ----
ActionPtr delay(float seconds);
ActionPtr moveTo(float d, Vec2 to);
ActionPtr moveBy(float d, Vec2 by);
ActionPtr jumpTo(float d, Vec2 to, float height, int jumps);
ActionPtr jumpBy(float d, Vec2 by, float height, int jumps);
ActionPtr scaleTo(float d, float s);
ActionPtr scaleTo(float d, float sx, float sy);
ActionPtr scaleBy(float d, float s);
ActionPtr scaleBy(float d, float sx, float sy);
/// Turns the shorter way round to the given angle.
ActionPtr rotateTo(float d, float degrees);
ActionPtr rotateBy(float d, float degrees);
/// Turn about the vertical axis (the 3D flip): to / by the given degrees.
ActionPtr rotateYTo(float d, float degrees);
ActionPtr rotateYBy(float d, float degrees);
ActionPtr tintTo(float d, Color3B to);
ActionPtr fadeTo(float d, uint8_t opacity);
ActionPtr fadeIn(float d);
ActionPtr fadeOut(float d);
/// Fills a ProgressBar from one percentage to another.
ActionPtr progressFromTo(float d, float fromPercent, float toPercent);
ActionPtr progressTo(float d, float toPercent);
/// Cycles a sprite's images at a fixed delay per frame, `loops` times (kRepeatForever-ish large = forever).
ActionPtr animate(std::vector<std::string> frames, float delayPerFrame, unsigned loops = 1,
                  bool restoreOriginal = false);

// ---- Composition ----
ActionPtr sequence(std::vector<ActionPtr> steps);
template <class... A>
ActionPtr sequence(ActionPtr first, A&&... rest) {
    std::vector<ActionPtr> v;
    v.reserve(1 + sizeof...(rest));
    v.push_back(std::move(first));
    (v.push_back(std::forward<A>(rest)), ...);
    return sequence(std::move(v));
}
ActionPtr spawn(std::vector<ActionPtr> steps);
template <class... A>
ActionPtr spawn(ActionPtr first, A&&... rest) {
    std::vector<ActionPtr> v;
    v.reserve(1 + sizeof...(rest));
    v.push_back(std::move(first));
    (v.push_back(std::forward<A>(rest)), ...);
    return spawn(std::move(v));
}
ActionPtr repeat(ActionPtr action, unsigned times);
ActionPtr repeatForever(ActionPtr action);

// ---- Easing ----
ActionPtr easeBounceOut(ActionPtr action);
ActionPtr easeBackInOut(ActionPtr action);
ActionPtr easeElasticInOut(ActionPtr action, float period = 0.3f);
ActionPtr easeIn(ActionPtr action, float rate);
ActionPtr easeOut(ActionPtr action, float rate);
ActionPtr easeInOut(ActionPtr action, float rate);

namespace easing {
float bounceOut(float t);
float backInOut(float t);
float elasticInOut(float t, float period);
}  // namespace easing

}  // namespace eng
