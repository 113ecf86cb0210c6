/*
 * Scrolls a container node inside a clipped view by dragging, inertia and timed moves. A touch
 * passes through touchBegan(), touchMoved() and touchEnded(), which either reports a tap, starts
 * inertia or springs the content back inside its limits. Timed moves and inertia share one
 * scheduled step(), and stopMotion() ends both before a new motion begins. The container's
 * position is the scroll offset, and applyOffset() is the place where it changes and onScroll is
 * told.
 */
#include "scene/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "scene/SceneContext.h"
#include "scene/Events.h"

namespace eng {

namespace {
constexpr const char* kStepKey = "eng.ScrollView.step";
// Velocity is measured over the last stretch of the drag, so a finger that stopped before
// lifting does not fling.
constexpr double kVelocityWindow = 0.1;
// Inertia loses 5 % of its speed per 1/60 s.
constexpr float kFrictionPerFrame = 0.95f;
constexpr float kStopSpeed = 15.0f;      // points per second
constexpr float kSpringSeconds = 0.2f;   // return from past an end
constexpr float kPullResistance = 0.5f;  // share of a drag applied past an end

// Starts fast and slows towards the end: halfway through the time, 0.75 of the way is covered.
float easeOutQuad(float t) { return 1 - (1 - t) * (1 - t); }
}  // namespace

ScrollView::ScrollView(Size viewSize) {
    setContentSize(viewSize);
    setClipping(true);
    container_ = Node::create();
    container_->setContentSize(viewSize);
    addChild(container_);

    auto l = std::make_unique<TouchOneByOneListener>();
    // Touches are not swallowed, so other listeners can still receive them.
    l->swallow = false;
    l->onBegan = [this](Touch* t) { return touchBegan(t); };
    l->onMoved = [this](Touch* t) { touchMoved(t); };
    l->onEnded = [this](Touch* t) { touchEnded(t, false); };
    l->onCancelled = [this](Touch* t) { touchEnded(t, true); };
    listener_ = SceneContext::get().events.add(std::move(l), this);
}

ScrollView* ScrollView::create(Size viewSize) { return new ScrollView(viewSize); }

void ScrollView::setViewSize(Size size) {
    setContentSize(size);
    // The limits depend on the view size, so the old offset may now lie outside them.
    applyOffset(clampOffset(contentOffset()));
}

void ScrollView::setContainerSize(Size size) {
    container_->setContentSize(size);
    applyOffset(clampOffset(contentOffset()));
}

Size ScrollView::containerSize() const { return container_->contentSize(); }

void ScrollView::setTouchEnabled(bool on) {
    touchEnabled_ = on;
    listener_->setEnabled(on);
    if (!on && touchId_ >= 0) {
        // The finger is dropped: settle where the content is.
        touchId_ = -1;
        dragging_ = false;
        // The animated call aims at the clamped offset, so this springs back to the nearest limit.
        if (outOfBounds(contentOffset())) setContentOffset(contentOffset(), true);
    }
}

Vec2 ScrollView::contentOffset() const { return container_->position(); }

// In a view 100 high, content 300 high may move from y = -200, showing its top, to 0, showing its
// bottom. Content 60 high has both limits at 40, which pins it to the top.
Vec2 ScrollView::minContainerOffset() const {
    Size view = viewSize();
    Size c = containerSize();
    float w = c.width * container_->scaleX(), h = c.height * container_->scaleY();
    // Content smaller than the view rests at the view's left and top.
    return {std::min(0.0f, view.width - w), view.height - h};
}

Vec2 ScrollView::maxContainerOffset() const {
    Size view = viewSize();
    float h = containerSize().height * container_->scaleY();
    return {0.0f, std::max(0.0f, view.height - h)};
}

Vec2 ScrollView::clampOffset(Vec2 o) const {
    Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    // std::clamp passes NaN through, so values that are not finite are replaced by the upper limit
    // first.
    if (!std::isfinite(o.x)) o.x = hi.x;
    if (!std::isfinite(o.y)) o.y = hi.y;
    return {std::clamp(o.x, lo.x, hi.x), std::clamp(o.y, lo.y, hi.y)};
}

bool ScrollView::outOfBounds(Vec2 o) const {
    Vec2 c = clampOffset(o);
    // The tolerance keeps rounding errors from starting a spring back.
    return std::fabs(c.x - o.x) > 1e-3f || std::fabs(c.y - o.y) > 1e-3f;
}

Vec2 ScrollView::restrict(Vec2 d) const {
    if (direction_ == Direction::Vertical) d.x = 0;
    if (direction_ == Direction::Horizontal) d.y = 0;
    return d;
}

Vec2 ScrollView::toLocal(Vec2 world) const { return convertToNodeSpace(world); }

void ScrollView::applyOffset(Vec2 o) {
    // An unchanged offset returns early, so onScroll fires only on real movement.
    if (container_->position() == o) return;
    container_->setPosition(o);
    if (onScroll) onScroll(this);
}

void ScrollView::stopMotion() {
    animating_ = false;
    decelerating_ = false;
    velocity_ = {};
    unschedule(kStepKey);
}

void ScrollView::setContentOffset(Vec2 offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kSpringSeconds);
        // Set after the call, because setContentOffsetInDuration() resets the flag to linear
        // motion.
        animEase_ = true;
        return;
    }
    stopMotion();
    applyOffset(clampOffset(offset));
}

void ScrollView::setContentOffsetInDuration(Vec2 offset, float seconds) {
    stopMotion();
    Vec2 to = clampOffset(offset);
    // Written this way to catch NaN as well as zero and negative times; step() divides by the
    // duration.
    if (!(seconds > 0)) { applyOffset(to); return; }
    animating_ = true;
    animEase_ = false;
    // Starts from the unclamped current offset, so content pulled past an end glides back without
    // a jump.
    animFrom_ = contentOffset();
    animTo_ = to;
    animElapsed_ = 0;
    animDuration_ = seconds;
    startStepping();
}

void ScrollView::startStepping() {
    // Interval 0 runs the step once per frame.
    if (!isScheduled(kStepKey)) schedule(kStepKey, [this](float dt) { step(dt); }, 0, kRepeatForever);
}

void ScrollView::step(float dt) {
    if (animating_) {
        animElapsed_ += dt;
        // Capping at 1 makes the last step land exactly on the target, however long the frame was.
        float t = std::min(1.0f, animElapsed_ / animDuration_);
        float k = animEase_ ? easeOutQuad(t) : t;
        applyOffset(animFrom_ + (animTo_ - animFrom_) * k);
        if (t >= 1) animating_ = false;
    } else if (decelerating_) {
        Vec2 o = contentOffset() + velocity_ * dt;
        if (outOfBounds(o)) {
            if (bounceable_) {
                // Overshoot a little, then spring back to the end.
                applyOffset(o);
                // Past an end the speed halves every 1/60 s, and below 150 points per second the
                // spring takes over.
                velocity_ = velocity_ * std::pow(0.5f, dt * 60);
                if (velocity_.length() < kStopSpeed * 10) {
                    decelerating_ = false;
                    // Drops the remaining velocity through stopMotion() and sets up the timed
                    // return from o.
                    setContentOffset(o, true);
                    return;
                }
            } else {
                applyOffset(clampOffset(o));
                decelerating_ = false;
            }
        } else {
            applyOffset(o);
            // Raising to dt * 60 keeps the slowdown independent of the frame rate: a frame of 1/30
            // s leaves 0.95 squared, about 0.90.
            velocity_ = velocity_ * std::pow(kFrictionPerFrame, dt * 60);
            if (velocity_.length() < kStopSpeed) decelerating_ = false;
        }
    }
    // Without motion the timer is released, so a resting view costs no step per frame.
    if (!animating_ && !decelerating_) {
        velocity_ = {};
        unschedule(kStepKey);
    }
}

bool ScrollView::touchBegan(Touch* t) {
    // One finger at a time: further touches are refused until the tracked one ends.
    if (!touchEnabled_ || touchId_ >= 0 || !isShown()) return false;
    if (!worldBoundingBox().containsPoint(t->location())) return false;
    // A finger on moving content catches it.
    stopMotion();
    touchId_ = t->id();
    touchStart_ = t->location();
    // Kept in the view's own space, so drag distances stay right when the view is scaled or
    // rotated.
    lastLocal_ = toLocal(t->location());
    dragging_ = false;
    samples_.clear();
    samples_.push_back({SceneContext::get().time, lastLocal_});
    return true;
}

void ScrollView::touchMoved(Touch* t) {
    if (t->id() != touchId_) return;
    // Until the finger leaves the tap distance the content stays put, so a tap lands where it
    // was aimed.
    if (!dragging_ && t->location().distance(touchStart_) < tapDistance_) return;
    dragging_ = true;
    Vec2 local = toLocal(t->location());
    // The first delta of a drag spans everything since the touch began, because lastLocal_ stays
    // unchanged within the tap distance. The content thus catches up with the finger.
    Vec2 delta = restrict(local - lastLocal_);
    lastLocal_ = local;
    double now = SceneContext::get().time;
    samples_.push_back({now, local});
    while (samples_.size() > 2 && samples_.front().time < now - kVelocityWindow) samples_.erase(samples_.begin());

    Vec2 o = contentOffset() + delta;
    if (outOfBounds(o)) {
        if (bounceable_) {
            Vec2 inside = clampOffset(contentOffset() + delta);
            // Only the part of the move that goes past the end meets resistance.
            Vec2 past = o - inside;
            // How far the content was already past its limit before this move, which tells moving
            // out from coming back.
            Vec2 was = contentOffset() - clampOffset(contentOffset());
            auto pull = [](float pastNow, float pastBefore) {
                // Moving further out is damped; coming back is not.
                return std::fabs(pastNow) > std::fabs(pastBefore) ? pastBefore + (pastNow - pastBefore) * kPullResistance
                                                                   : pastNow;
            };
            // With the content 10 past an end, dragging 6 further out gives 10 + 6 * 0.5 = 13,
            // while dragging 6 back gives 4.
            o = inside + Vec2{pull(past.x, was.x), pull(past.y, was.y)};
        } else {
            o = clampOffset(o);
        }
    }
    applyOffset(o);
}

void ScrollView::touchEnded(Touch* t, bool cancelled) {
    if (t->id() != touchId_) return;
    // Cleared before onTap runs, so the callback finds no touch in progress.
    touchId_ = -1;
    bool wasDragging = dragging_;
    dragging_ = false;
    if (!wasDragging) {
        samples_.clear();
        // A tap needs a touch that was not cancelled, never became a drag and ended near where it
        // began.
        if (!cancelled && t->location().distance(touchStart_) < tapDistance_ && onTap) onTap(t->location());
        return;
    }
    // A cancelled drag keeps this zero velocity: it can still spring back, but it does not fling.
    velocity_ = {};
    if (!cancelled) {
        double now = SceneContext::get().time;
        // The lifting point is sampled too, so time spent holding still before the release lowers
        // the measured speed.
        samples_.push_back({now, toLocal(t->location())});
        // Speed over the recent stretch only.
        const Sample* first = nullptr;
        for (const Sample& s : samples_) if (s.time >= now - kVelocityWindow - 1e-9) { first = &s; break; }
        const Sample& last = samples_.back();
        // Samples taken at practically the same time give no usable speed. Otherwise 30 points in
        // 0.1 s give 300 points per second.
        if (first && last.time - first->time > 1e-6) {
            velocity_ = restrict((last.local - first->local) / float(last.time - first->time));
        }
    }
    samples_.clear();
    // Returning to the limits takes precedence over inertia, whatever the release speed.
    if (outOfBounds(contentOffset())) {
        setContentOffset(contentOffset(), true);
    } else if (velocity_.length() >= kStopSpeed) {
        decelerating_ = true;
        startStepping();
    } else {
        velocity_ = {};
    }
}

}  // namespace eng
