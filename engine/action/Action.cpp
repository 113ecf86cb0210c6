/*
 * Implements the engine's node animations: instant actions that fire once, interval actions that
 * interpolate a node property, and composites that chain, overlap, repeat or ease other actions.
 * Time reaches an action in one of two ways: step(dt) adds real seconds, while update(t) sets a
 * fraction of the duration and is what an easing uses to drive its inner action. Composites
 * implement both, and keep their own record of which children have finished. An action must be
 * started on a node before either call, because the start is where it captures the values it
 * interpolates from. A child may stop the action that holds it, so composites look at target_
 * again after running one. The factory functions at the end are the way to build these otherwise
 * private classes.
 */
#include "action/Action.h"

#include <algorithm>
#include <cmath>

#include "scene/ActionManager.h"
#include "scene/SceneContext.h"
#include "scene/Node.h"

namespace eng {

namespace {
// Frames of 1/60 s summed in floating point land a hair short of round durations.
constexpr double kTimeEpsilon = 1e-6;
}

// Zeroing the clock here lets one object run several times, which Repeat depends on.
void IntervalAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
}

// Also true for a zero duration before any step has been made.
bool IntervalAction::isDone() const { return elapsed_ + kTimeEpsilon >= duration_; }

// elapsed_ is left to run past duration_, since Sequence::overflow reads the excess; only t is
// clamped. With a duration of 0.5 and 0.375 elapsed, t is 0.75. A zero duration goes straight to 1
// and avoids the division.
void IntervalAction::step(float dt) {
    elapsed_ += dt;
    float t = duration_ <= 0 ? 1.0f : float(std::clamp(elapsed_ / duration_, 0.0, 1.0));
    // Within the epsilon the quotient may still be just under 1, so the last update is forced to
    // land exactly on the end value.
    if (isDone()) t = 1.0f;
    update(t);
}

// The Moment lives until update returns, so fire() runs inside it. A direct update(1), as
// Sequence::update makes, opens none here.
void InstantAction::step(float dt) {
    ActionManager::Moment moment(SceneContext::get().actions, dt);
    update(1);
}

// The flag is set before fire(), so a callback that leads back into this action cannot fire it a
// second time.
void InstantAction::update(float) {
    if (fired_) return;
    fired_ = true;
    fire();
}

namespace {

// ---------------- instant ----------------
class CallFunc : public InstantAction {
public:
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
protected:
    // Calling an empty std::function would throw, so a missing callback does nothing.
    void fire() override { if (fn_) fn_(); }
private:
    std::function<void()> fn_;
};

// Detaches the target from its parent when fired, so steps placed after it in a sequence should
// not count on running.
class RemoveSelf : public InstantAction {
protected:
    void fire() override { if (target_) target_->removeFromParent(true); }
};

class ShowHide : public InstantAction {
public:
    explicit ShowHide(bool v) : visible_(v) {}
protected:
    void fire() override { if (target_) target_->setVisible(visible_); }
private:
    bool visible_;
};

class Place : public InstantAction {
public:
    explicit Place(Vec2 p) : p_(p) {}
protected:
    void fire() override { if (target_) target_->setPosition(p_); }
private:
    Vec2 p_;
};

// ---------------- interval ----------------
class Delay : public IntervalAction {
public:
    using IntervalAction::IntervalAction;
};

// Moves along a straight line. The position is computed from the captured start each time, not
// added to the current one, so of two moves running together on a node the later write wins.
class Move : public IntervalAction {
public:
    Move(float d, Vec2 v, bool relative) : IntervalAction(d), v_(v), relative_(relative) {}
    void startWithTarget(Node* t) override {
        IntervalAction::startWithTarget(t);
        start_ = t->position();
        // Both forms reduce to an offset: going to x = 30 from x = 10 gives 20, and t = 0.25 then
        // puts the node at 15.
        delta_ = relative_ ? v_ : v_ - start_;
    }
    void update(float t) override { if (target_) target_->setPosition(start_ + delta_ * t); }
private:
    Vec2 v_, start_, delta_;
    bool relative_;
};

class Jump : public IntervalAction {
public:
    // At least one hop is forced, so a count of zero or less still gives an arc.
    Jump(float d, Vec2 v, float h, int jumps, bool relative)
        : IntervalAction(d), v_(v), height_(h), jumps_(std::max(1, jumps)), relative_(relative) {}
    void startWithTarget(Node* t) override {
        IntervalAction::startWithTarget(t);
        start_ = t->position();
        delta_ = relative_ ? v_ : v_ - start_;
    }
    // The arc is added to a straight move. frac is the progress within the current hop, and 4 *
    // frac * (1 - frac) peaks at 1 halfway: with 2 hops, t = 0.25 gives frac 0.5 and the full
    // height. From t = 1 on, including an easing's overshoot, only the straight part is left.
    void update(float t) override {
        if (!target_) return;
        float frac = std::fmod(t * jumps_, 1.0f);
        if (t >= 1.0f) frac = 0;
        float y = height_ * 4 * frac * (1 - frac);
        target_->setPosition(start_ + Vec2{delta_.x * t, delta_.y * t + y});
    }
private:
    Vec2 v_, start_, delta_;
    float height_;
    int jumps_;
    bool relative_;
};

class Scale : public IntervalAction {
public:
    Scale(float d, float sx, float sy, bool relative) : IntervalAction(d), sx_(sx), sy_(sy), relative_(relative) {}
    // The end scale is fixed here from the scale found at the start: a relative factor of 2 on a
    // node at 1.5 ends at 3, an absolute one ends at 2.
    void startWithTarget(Node* t) override {
        IntervalAction::startWithTarget(t);
        x0_ = t->scaleX();
        y0_ = t->scaleY();
        x1_ = relative_ ? x0_ * sx_ : sx_;
        y1_ = relative_ ? y0_ * sy_ : sy_;
    }
    void update(float t) override {
        if (target_) target_->setScale(x0_ + (x1_ - x0_) * t, y0_ + (y1_ - y0_) * t);
    }
private:
    float sx_, sy_, x0_ = 1, y0_ = 1, x1_ = 1, y1_ = 1;
    bool relative_;
};

// Turns a node about Z or Y. A relative turn keeps its full angle, so it can spin several times;
// an absolute one is shortened by a turn where that helps.
class Rotate : public IntervalAction {
public:
    enum class Axis { Z, Y };
    Rotate(float d, float deg, bool relative, Axis axis) : IntervalAction(d), deg_(deg), relative_(relative), axis_(axis) {}
    void startWithTarget(Node* t) override {
        IntervalAction::startWithTarget(t);
        float start = axis_ == Axis::Z ? t->rotation() : t->rotationY();
        if (relative_) {
            start_ = start;
            diff_ = deg_;
        } else {
            // Dropping whole turns first lets the difference be corrected by a single one. From
            // 350 to 10 the difference is -340, which becomes 20, so the node turns on to 370
            // instead of going back almost a full circle.
            start_ = std::fmod(start, 360.0f);
            diff_ = deg_ - start_;
            if (diff_ > 180) diff_ -= 360;
            if (diff_ < -180) diff_ += 360;
        }
    }
    void update(float t) override {
        if (!target_) return;
        float a = start_ + diff_ * t;
        if (axis_ == Axis::Z) target_->setRotation(a); else target_->setRotationY(a);
    }
private:
    float deg_, start_ = 0, diff_ = 0;
    bool relative_;
    Axis axis_;
};

class Tint : public IntervalAction {
public:
    Tint(float d, Color3B to) : IntervalAction(d), to_(to) {}
    void startWithTarget(Node* t) override { IntervalAction::startWithTarget(t); from_ = t->color(); }
    void update(float t) override {
        if (!target_) return;
        // The difference is taken in float so that a falling channel works, and rounded rather
        // than cut: 200 to 100 at t = 0.25 gives 175.
        auto mix = [t](uint8_t a, uint8_t b) { return uint8_t(std::lround(a + (float(b) - a) * t)); };
        target_->setColor({mix(from_.r, to_.r), mix(from_.g, to_.g), mix(from_.b, to_.b)});
    }
private:
    Color3B to_, from_;
};

class Fade : public IntervalAction {
public:
    Fade(float d, uint8_t to) : IntervalAction(d), to_(to) {}
    void startWithTarget(Node* t) override { IntervalAction::startWithTarget(t); from_ = t->opacity(); }
    void update(float t) override {
        // An easing can push t outside 0..1, and the narrowing cast would wrap: fading 0 to 255 at
        // t = 1.04 gives 265, which would become 9 without the clamp.
        if (target_) target_->setOpacity(uint8_t(std::clamp(std::lround(from_ + (float(to_) - from_) * t), 0L, 255L)));
    }
private:
    uint8_t to_, from_ = 255;
};

}  // namespace

// Progress and animation need scene classes; they live in action/NodeActions.cpp.

// ---------------- composition ----------------
namespace {

// Runs its steps one after another. current_ is the step in progress and started_ tells whether
// that step has been started; steps before current_ have already been stopped.
class Sequence : public IntervalAction {
public:
    explicit Sequence(std::vector<ActionPtr> steps) : IntervalAction(0), steps_(std::move(steps)) {
        // The base is built with 0 because the total is only known by adding up the steps.
        for (auto& s : steps_) duration_ += s->duration();
    }
    void startWithTarget(Node* t) override {
        IntervalAction::startWithTarget(t);
        current_ = 0;
        started_ = false;
    }
    // Only the step in progress needs stopping: earlier ones were stopped as they finished and
    // later ones never started.
    void stop() override {
        if (started_ && current_ < steps_.size()) steps_[current_]->stop();
        IntervalAction::stop();
    }
    // Counts steps instead of time, so an instant step at the very end still runs before the
    // sequence is done. An empty sequence is done at once.
    bool isDone() const override { return current_ >= steps_.size(); }
    // Time left over by a step goes to the next within the same frame, so chains do not drift.
    // With steps of 0.1 and 0.2 s and a dt of 0.15, the first finishes 0.05 over and the second
    // starts with that 0.05.
    void step(float dt) override {
        elapsed_ += dt;
        double remaining = dt;
        while (current_ < steps_.size()) {
            Action* child = steps_[current_].get();
            Node* t = target_;
            // A step is started only when its turn comes, so it captures the node as the previous
            // step left it.
            if (!started_) { child->startWithTarget(t); started_ = true; }
            child->step(float(remaining));
            if (!target_) return;  // a step stopped the whole sequence
            if (!child->isDone()) return;
            remaining = overflow(child);
            child->stop();
            ++current_;
            started_ = false;
        }
    }
    void update(float t) override {
        // Time-based drive (under an easing): run steps up to the time reached.
        double time = t * duration_;
        // begin is the start time of step i. For steps of 1 and 3 s, t = 0.5 is time 2: the first
        // gets update(1) and is stopped, the second gets (2 - 1) / 3.
        double begin = 0;
        for (size_t i = 0; i < steps_.size(); ++i) {
            Action* child = steps_[i].get();
            double d = child->duration();
            // Finished steps only contribute their duration; an easing that runs backwards does
            // not undo them.
            if (i < current_) { begin += d; continue; }
            if (time + kTimeEpsilon < begin) return;
            if (!started_) { child->startWithTarget(target_); started_ = true; }
            // Zero-length steps complete as soon as their start time is reached, which also keeps
            // the division below away from zero.
            if (d <= 0 || time + kTimeEpsilon >= begin + d) {
                child->update(1);
                if (!target_) return;
                child->stop();
                current_ = i + 1;
                started_ = false;
                begin += d;
                continue;
            }
            child->update(float((time - begin) / d));
            return;
        }
    }
    // Time by which an action ran past its end. It must be read before the action is restarted,
    // because starting zeroes elapsed. Actions that are not interval actions yield 0.
    static double overflow(Action* a) {
        auto* ia = dynamic_cast<IntervalAction*>(a);
        if (!ia) return 0;
        return std::max(0.0, ia->elapsed() - ia->duration());
    }
private:
    std::vector<ActionPtr> steps_;
    size_t current_ = 0;
    bool started_ = false;
};

// Runs its children side by side and lasts as long as the longest. done_ marks children already
// stopped, so that none is stepped or stopped again.
class Spawn : public IntervalAction {
public:
    explicit Spawn(std::vector<ActionPtr> steps) : IntervalAction(0), steps_(std::move(steps)) {
        for (auto& s : steps_) duration_ = std::max(duration_, s->duration());
    }
    void startWithTarget(Node* t) override {
        IntervalAction::startWithTarget(t);
        done_.assign(steps_.size(), false);
        // All children start together, before any has run, so each captures the same initial node
        // state.
        for (auto& s : steps_) s->startWithTarget(t);
    }
    void stop() override {
        for (size_t i = 0; i < steps_.size(); ++i) if (!done_[i]) steps_[i]->stop();
        IntervalAction::stop();
    }
    bool isDone() const override {
        return std::all_of(done_.begin(), done_.end(), [](bool b) { return b; });
    }
    void step(float dt) override {
        elapsed_ += dt;
        for (size_t i = 0; i < steps_.size(); ++i) {
            if (done_[i]) continue;
            steps_[i]->step(dt);
            // If a child stopped the whole spawn, stop() has already dealt with the children, so
            // the loop must not touch them further.
            if (!target_) return;
            if (steps_[i]->isDone()) { steps_[i]->stop(); done_[i] = true; }
        }
    }
    void update(float t) override {
        for (size_t i = 0; i < steps_.size(); ++i) {
            if (done_[i]) continue;
            float d = steps_[i]->duration();
            // Rescales the shared fraction to each child's own length: with children of 1 and 4 s,
            // t = 0.5 is 2 s, so the first is capped at 1 and finishes while the second gets 0.5.
            float local = d <= 0 ? 1.0f : std::min(1.0f, t * duration_ / d);
            steps_[i]->update(local);
            if (!target_) return;
            if (local >= 1.0f) { steps_[i]->stop(); done_[i] = true; }
        }
    }
private:
    std::vector<ActionPtr> steps_;
    std::vector<bool> done_;
};

class Repeat : public IntervalAction {
public:
    // The base is initialised before the members, so the duration is read while inner still holds
    // the action; the move comes after.
    Repeat(ActionPtr inner, unsigned times, bool forever)
        : IntervalAction(inner->duration() * float(times)), inner_(std::move(inner)), times_(times), forever_(forever) {}
    void startWithTarget(Node* t) override {
        IntervalAction::startWithTarget(t);
        count_ = 0;
        inner_->startWithTarget(t);
    }
    // After the last pass the inner action has already been stopped, so it is not stopped twice.
    void stop() override {
        if (count_ < times_ || forever_) inner_->stop();
        IntervalAction::stop();
    }
    bool isDone() const override { return !forever_ && count_ >= times_; }
    // One long frame can cover several passes: with an inner action of 0.1 s and a dt of 0.25, two
    // passes finish and the third begins with the remaining 0.05.
    void step(float dt) override {
        elapsed_ += dt;
        double remaining = dt;
        while (true) {
            inner_->step(float(remaining));
            if (!target_) return;
            if (!inner_->isDone()) return;
            ++count_;
            double over = Sequence::overflow(inner_.get());
            inner_->stop();
            if (isDone()) return;
            // Restarting captures the node's present state, so relative actions add up: a move by
            // 10 repeated 3 times ends 30 away.
            inner_->startWithTarget(target_);
            // An instant inner action runs once per frame, not all its repeats at once.
            if (inner_->duration() <= 0 || over <= 0) return;
            remaining = over;
        }
    }
    // Finishes every pass that the fraction has gone beyond, then places the current one: with 4
    // repeats, t = 0.6 gives 2.4, so two passes complete and the third gets 0.4. An endless repeat
    // has no total to take a fraction of, so it ignores this drive.
    void update(float t) override {
        if (forever_ || times_ == 0) return;
        double total = double(t) * times_;
        unsigned loop = unsigned(std::min<double>(std::floor(total), times_));
        while (count_ < loop && count_ < times_) {
            inner_->update(1);
            if (!target_) return;
            inner_->stop();
            ++count_;
            if (count_ < times_) inner_->startWithTarget(target_);
        }
        if (count_ < times_) inner_->update(float(total - loop));
    }
private:
    ActionPtr inner_;
    unsigned times_;
    bool forever_;
    unsigned count_ = 0;
};

// Bends the time of an inner action. The clock is this object's own; the inner action is never
// stepped, only given update(), so its elapsed time stays at zero.
class Ease : public IntervalAction {
public:
    Ease(ActionPtr inner, std::function<float(float)> f) : IntervalAction(inner->duration()), inner_(std::move(inner)), f_(std::move(f)) {}
    void startWithTarget(Node* t) override { IntervalAction::startWithTarget(t); inner_->startWithTarget(t); }
    void stop() override { inner_->stop(); IntervalAction::stop(); }
    // The end bypasses the curve, so rounding in it cannot leave the inner action short of its
    // final value.
    void update(float t) override { inner_->update(t >= 1.0f ? 1.0f : f_(t)); }
private:
    ActionPtr inner_;
    std::function<float(float)> f_;
};

}  // namespace

ActionPtr callFunc(std::function<void()> fn) { return std::make_unique<CallFunc>(std::move(fn)); }
ActionPtr removeSelf() { return std::make_unique<RemoveSelf>(); }
ActionPtr show() { return std::make_unique<ShowHide>(true); }
ActionPtr hide() { return std::make_unique<ShowHide>(false); }
ActionPtr place(Vec2 p) { return std::make_unique<Place>(p); }
ActionPtr delay(float s) { return std::make_unique<Delay>(s); }
ActionPtr moveTo(float d, Vec2 to) { return std::make_unique<Move>(d, to, false); }
ActionPtr moveBy(float d, Vec2 by) { return std::make_unique<Move>(d, by, true); }
ActionPtr jumpTo(float d, Vec2 to, float h, int j) { return std::make_unique<Jump>(d, to, h, j, false); }
ActionPtr jumpBy(float d, Vec2 by, float h, int j) { return std::make_unique<Jump>(d, by, h, j, true); }
ActionPtr scaleTo(float d, float s) { return std::make_unique<Scale>(d, s, s, false); }
ActionPtr scaleTo(float d, float sx, float sy) { return std::make_unique<Scale>(d, sx, sy, false); }
ActionPtr scaleBy(float d, float s) { return std::make_unique<Scale>(d, s, s, true); }
ActionPtr scaleBy(float d, float sx, float sy) { return std::make_unique<Scale>(d, sx, sy, true); }
ActionPtr rotateTo(float d, float deg) { return std::make_unique<Rotate>(d, deg, false, Rotate::Axis::Z); }
ActionPtr rotateBy(float d, float deg) { return std::make_unique<Rotate>(d, deg, true, Rotate::Axis::Z); }
ActionPtr rotateYTo(float d, float deg) { return std::make_unique<Rotate>(d, deg, false, Rotate::Axis::Y); }
ActionPtr rotateYBy(float d, float deg) { return std::make_unique<Rotate>(d, deg, true, Rotate::Axis::Y); }
ActionPtr tintTo(float d, Color3B to) { return std::make_unique<Tint>(d, to); }
ActionPtr fadeTo(float d, uint8_t o) { return std::make_unique<Fade>(d, o); }
// Fades from whatever opacity the node has at the start, not from 0.
ActionPtr fadeIn(float d) { return std::make_unique<Fade>(d, 255); }
ActionPtr fadeOut(float d) { return std::make_unique<Fade>(d, 0); }

ActionPtr sequence(std::vector<ActionPtr> steps) { return std::make_unique<Sequence>(std::move(steps)); }
ActionPtr spawn(std::vector<ActionPtr> steps) { return std::make_unique<Spawn>(std::move(steps)); }
ActionPtr repeat(ActionPtr a, unsigned times) { return std::make_unique<Repeat>(std::move(a), times, false); }
// The count of 1 only gives the action a nominal duration of one pass; the forever flag keeps it
// from being done.
ActionPtr repeatForever(ActionPtr a) { return std::make_unique<Repeat>(std::move(a), 1, true); }

namespace easing {
// Four parabolas of equal steepness, each shifted to its own low point, touch 1 where they meet.
// For example, t = 0.5 falls in the second and gives 0.015625 + 0.75 = 0.765625.
float bounceOut(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) { t -= 1.5f / 2.75f; return 7.5625f * t * t + 0.75f; }
    if (t < 2.5f / 2.75f) { t -= 2.25f / 2.75f; return 7.5625f * t * t + 0.9375f; }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
// Leaves the 0..1 range on purpose: t = 0.25 gives about -0.1 and t = 0.75 about 1.1, so the eased
// action pulls back first and overshoots before settling.
float backInOut(float t) {
    const float s = 1.70158f * 1.525f;
    t *= 2;
    if (t < 1) return (t * t * ((s + 1) * t - s)) / 2;
    t -= 2;
    return (t * t * ((s + 1) * t + s)) / 2 + 1;
}
// An oscillation that grows up to the middle and dies away after it. Both halves give 0.5 at t =
// 0.5 whatever the period; the ends are returned exactly, and a period of zero or less becomes
// 0.45.
float elasticInOut(float t, float period) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0.0f : 1.0f;
    t *= 2;
    if (period <= 0) period = 0.3f * 1.5f;
    float s = period / 4;
    t -= 1;
    if (t < 0) return -0.5f * std::pow(2.0f, 10 * t) * std::sin((t - s) * kPi * 2 / period);
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * kPi * 2 / period) * 0.5f + 1;
}
}  // namespace easing

ActionPtr easeBounceOut(ActionPtr a) { return std::make_unique<Ease>(std::move(a), easing::bounceOut); }
ActionPtr easeBackInOut(ActionPtr a) { return std::make_unique<Ease>(std::move(a), easing::backInOut); }
ActionPtr easeElasticInOut(ActionPtr a, float period) {
    return std::make_unique<Ease>(std::move(a), [period](float t) { return easing::elasticInOut(t, period); });
}
// A rate above 1 starts slowly: with rate 2, t = 0.5 gives 0.25.
ActionPtr easeIn(ActionPtr a, float rate) {
    return std::make_unique<Ease>(std::move(a), [rate](float t) { return std::pow(t, rate); });
}
// Uses the inverse power, so the same rate starts fast instead: with rate 2, t = 0.25 gives 0.5.
// The rate must not be zero.
ActionPtr easeOut(ActionPtr a, float rate) {
    return std::make_unique<Ease>(std::move(a), [rate](float t) { return std::pow(t, 1 / rate); });
}
// The second half mirrors the first and they meet at 0.5: with rate 2, t = 0.25 gives 0.125 and t
// = 0.75 gives 0.875.
ActionPtr easeInOut(ActionPtr a, float rate) {
    return std::make_unique<Ease>(std::move(a), [rate](float t) {
        t *= 2;
        if (t < 1) return 0.5f * std::pow(t, rate);
        return 1.0f - 0.5f * std::pow(2 - t, rate);
    });
}

}  // namespace eng
