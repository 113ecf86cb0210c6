/*
 * Changes a body's position, scale, rotation and picture over time, through motions that the body
 * owns and Motions::update steps. Body::run starts a motion and lists its body with the owner;
 * update then passes dt down, and a finished motion leaves its body. TimedMotion turns elapsed
 * time into a fraction that the concrete motions apply, while Sequence and Repeat drive child
 * motions and hand on leftover time. Callbacks may start or stop motions in the middle of a step,
 * so stopped ones leave null slots, finished ones are kept until the pass ends, and new ones get
 * the rest of the frame.
 */
#include "field/Motion.h"

#include <algorithm>
#include <cmath>

namespace field {

namespace {
// Frames of 1/60 s summed in floating point land a hair short of round durations.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

// ---- Body ----

eng::Rect Body::box() const {
    // A plane scaled to zero by its landing measures as a point at its position.
    if (scaleX == 0 || scaleY == 0) return {position.x, position.y, 0, 0};
    const eng::Size size = content();
    // Scale and rotation act about the picture's centre, which lands on position. The result is
    // the upright rectangle around the turned picture: 100 x 50 content at scale 1 and rotation 90
    // measures 50 x 100.
    const eng::Vec2 pivot{0.5f * size.width, 0.5f * size.height};
    const float r = eng::degToRad(rotation);
    const float c = std::cos(r), s = std::sin(r);
    // A turn about the vertical axis narrows the width: at rotationY 60 the cosine is 0.5, so an
    // otherwise unturned picture is half as wide.
    const float sx = scaleX * std::cos(eng::degToRad(rotationY));
    const float sy = scaleY;
    eng::Affine m;
    m.a = c * sx;
    m.b = -s * sx;
    m.c = s * sy;
    m.d = c * sy;
    m.tx = position.x - (m.a * pivot.x + m.c * pivot.y);
    m.ty = position.y - (m.b * pivot.x + m.d * pivot.y);
    return m.applyRect({0, 0, size.width, size.height});
}

Motion* Body::run(MotionPtr m) {
    if (!m) return nullptr;
    Motion* raw = m.get();
    motions.push_back(std::move(m));
    raw->start(this);
    // shared_from_this needs a body already held by a shared_ptr, as makeBody returns; a Body on
    // the stack can be measured but must not run motions.
    owner->add(shared_from_this());
    owner->started(this, raw);
    return raw;
}

// Hands the motions to the owner instead of destroying them here, because a callback may stop the
// very body whose motion is calling it. The list keeps its length and holds nulls until update
// sweeps them, so loops over it must test each slot.
void Body::stopAll() {
    for (auto& m : motions) {
        if (!m) continue;
        m->stop();
        owner->retire(std::move(m));
    }
}

Motion* Body::withTag(int tag) const {
    for (auto& m : motions)
        if (m && m->tag() == tag) return m.get();
    return nullptr;
}

int Body::running() const {
    return int(std::count_if(motions.begin(), motions.end(), [](auto& m) { return m && !m->done(); }));
}

std::shared_ptr<Body> makeBody(Motions& owner) {
    auto b = std::make_shared<Body>();
    b->owner = &owner;
    return b;
}

// ---- Motions ----

void Motions::add(const std::shared_ptr<Body>& body) {
    // Listed when it gets a motion and dropped at the end of a step that leaves it none, so a
    // body that starts moving again steps after those that kept moving.
    if (std::find(bodies_.begin(), bodies_.end(), body) == bodies_.end()) bodies_.push_back(body);
}

// During an update, notes how much of the frame is left for the new motion, so that runStarted can
// step it by that amount. A motion run between updates is not noted and takes its first step with
// the next full dt.
void Motions::started(Body* body, Motion* m) {
    if (!updating_) return;
    m->startMoment_ = left_;
    m->startFrame_ = frame_;
    started_.push_back({body, m});
}

void Motions::stepOne(Body* body, Motion* m, float dt) {
    m->steppedFrame_ = frame_;
    {
        Moment moment(*this, dt);
        m->step(dt);
    }
    // The step may have stopped the body or added motions, so the slot is searched for again by
    // address; if it is gone, m is not touched.
    for (auto& slot : body->motions) {
        if (slot.get() != m) continue;
        if (m->done()) {
            m->stop();
            graveyard_.push_back(std::move(slot));
        }
        break;
    }
}

// Gives motions started by a callback their share of the current frame. If a leg has 0.010 s to go
// in a 0.016 s frame, the next leg started by its callback moves for 0.006 s at once, and no time
// is lost at the corner. The loop goes by index and copies each entry because stepping may append
// more.
void Motions::runStarted() {
    for (size_t k = 0; k < started_.size(); ++k) {
        auto [body, m] = started_[k];
        if (!active(body)) continue;
        auto& list = body->motions;
        const bool live = std::any_of(list.begin(), list.end(), [m = m](auto& s) { return s.get() == m; });
        if (!live || m->steppedFrame_ == frame_) continue;
        stepOne(body, m, m->startMoment_);
    }
    started_.clear();
}

void Motions::update(float dt) {
    updating_ = true;
    ++frame_;
    // The count is fixed before the loop: bodies that join during the pass have their new motions
    // stepped by runStarted instead.
    const size_t count = bodies_.size();
    for (size_t i = 0; i < count; ++i) {
        Body* body = bodies_[i].get();
        if (!active(body)) continue;
        auto& list = body->motions;
        for (size_t j = 0; j < list.size(); ++j) {
            Motion* m = list[j].get();
            if (!m || m->steppedFrame_ == frame_) continue;
            // Started in this frame, so a full dt would give it time from before its start.
            if (m->startFrame_ == frame_) continue;
            stepOne(body, m, dt);
            runStarted();
        }
        list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    }
    started_.clear();
    updating_ = false;
    // Destroyed only now, so the raw pointers held during the pass stay valid and no new motion
    // can reuse a finished one's address.
    graveyard_.clear();
    size_t w = 0;
    for (size_t i = 0; i < bodies_.size(); ++i) {
        auto& list = bodies_[i]->motions;
        list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
        if (!list.empty()) bodies_[w++] = bodies_[i];
    }
    bodies_.resize(w);
}

// ---- Timed motions ----

void TimedMotion::start(Body* target) {
    Motion::start(target);
    elapsed_ = 0;
}

bool TimedMotion::done() const { return elapsed_ + kTimeEpsilon >= duration_; }

void TimedMotion::step(float dt) {
    elapsed_ += dt;
    float t = duration_ <= 0 ? 1.0f : float(std::clamp(elapsed_ / duration_, 0.0, 1.0));
    // The tolerance can end a motion slightly early; forcing 1 still makes it finish on its exact
    // end value.
    if (done()) t = 1.0f;
    update(t);
}

namespace {

// A motion without duration. Being done depends on having fired, since the elapsed-time test would
// already be true before the first step.
class Instant : public TimedMotion {
public:
    Instant() : TimedMotion(0) {}
    void start(Body* target) override {
        TimedMotion::start(target);
        fired_ = false;
    }
    bool done() const override { return fired_; }
    void step(float dt) override {
        Motions* owner = target_ ? target_->owner : nullptr;
        if (!owner) {
            update(1);
            return;
        }
        Motions::Moment moment(*owner, dt);
        update(1);
    }
    void update(float) override {
        if (fired_) return;
        // Set before the action runs, so that a re-entrant call cannot fire it twice.
        fired_ = true;
        fire();
    }

protected:
    virtual void fire() = 0;
    bool fired_ = false;
};

class Call : public Instant {
public:
    explicit Call(std::function<void()> fn) : fn_(std::move(fn)) {}

protected:
    void fire() override {
        if (fn_) fn_();
    }

private:
    std::function<void()> fn_;
};

class RemoveSelf : public Instant {
protected:
    void fire() override {
        if (!target_) return;
        // A removed node is cleaned up: its motions stop.
        Body* b = target_;
        b->gone = true;
        b->stopAll();
    }
};

class Wait : public TimedMotion {
public:
    using TimedMotion::TimedMotion;
};

class Move : public TimedMotion {
public:
    Move(float d, eng::Vec2 to) : TimedMotion(d), to_(to) {}
    void start(Body* t) override {
        TimedMotion::start(t);
        // Taken at start, not at construction, so a move later in a sequence sets off from where
        // the earlier steps left the body.
        start_ = t->position;
        delta_ = to_ - start_;
    }
    void update(float t) override {
        if (target_) target_->position = start_ + delta_ * t;
    }

private:
    eng::Vec2 to_, start_, delta_;
};

class Scale : public TimedMotion {
public:
    Scale(float d, float s) : TimedMotion(d), s_(s) {}
    void start(Body* t) override {
        TimedMotion::start(t);
        x0_ = t->scaleX;
        y0_ = t->scaleY;
        x1_ = s_;
        y1_ = s_;
    }
    void update(float t) override {
        if (!target_) return;
        target_->scaleX = x0_ + (x1_ - x0_) * t;
        target_->scaleY = y0_ + (y1_ - y0_) * t;
    }

private:
    float s_, x0_ = 1, y0_ = 1, x1_ = 1, y1_ = 1;
};

class Rotate : public TimedMotion {
public:
    Rotate(float d, float deg, bool relative, bool aroundY)
        : TimedMotion(d), deg_(deg), relative_(relative), aroundY_(aroundY) {}
    void start(Body* t) override {
        TimedMotion::start(t);
        const float start = aroundY_ ? t->rotationY : t->rotation;
        if (relative_) {
            start_ = start;
            diff_ = deg_;
        } else {
            // An absolute turn takes the shorter way: from 350 to 10 the difference is -340,
            // corrected to 20, so the body ends at 370, the same heading. One correction is enough
            // for targets from -180 to 180.
            start_ = std::fmod(start, 360.0f);
            diff_ = deg_ - start_;
            if (diff_ > 180) diff_ -= 360;
            if (diff_ < -180) diff_ += 360;
        }
    }
    void update(float t) override {
        if (!target_) return;
        const float a = start_ + diff_ * t;
        if (aroundY_) target_->rotationY = a;
        else target_->rotation = a;
    }

private:
    float deg_, start_ = 0, diff_ = 0;
    bool relative_, aroundY_;
};

class Animate : public TimedMotion {
public:
    Animate(int count, float delay, unsigned loops, bool restore)
        : TimedMotion(float(count) * delay * float(loops)), count_(count), delay_(delay), restore_(restore) {}
    void start(Body* t) override {
        TimedMotion::start(t);
        original_ = t->frame;
        shown_ = -1;
    }
    void stop() override {
        if (restore_ && target_) target_->frame = original_;
        TimedMotion::stop();
    }
    void update(float t) override {
        if (!target_ || count_ <= 0) return;
        const double e = std::min<double>(elapsed_, duration_);
        long idx = long(e / delay_ + 1e-6) % long(count_);
        // At the end the modulo would wrap to the first picture: two pictures of 0.5 s give index
        // 2 % 2 = 0 at 1 s, so the last one is set instead.
        if (t >= 1.0f) idx = long(count_) - 1;
        if (idx != shown_) {
            shown_ = idx;
            target_->frame = std::min(int(idx), int(target_->frames.size()) - 1);
        }
    }

private:
    int count_;
    float delay_;
    bool restore_;
    int original_ = 0;
    long shown_ = -1;
};

double overflow(Motion* m) {
    auto* tm = dynamic_cast<TimedMotion*>(m);
    if (!tm) return 0;
    // Time left over past the end, such as 0.012 for 0.112 s elapsed of 0.1. It is held at zero
    // because the tolerance can finish a motion just short of its duration.
    return std::max(0.0, tm->elapsed() - tm->duration());
}

class Sequence : public TimedMotion {
public:
    explicit Sequence(std::vector<MotionPtr> steps) : TimedMotion(0), steps_(std::move(steps)) {
        for (auto& s : steps_) duration_ += s->duration();
    }
    void start(Body* t) override {
        TimedMotion::start(t);
        current_ = 0;
        started_ = false;
    }
    void stop() override {
        if (started_ && current_ < steps_.size()) steps_[current_]->stop();
        TimedMotion::stop();
    }
    // Counts finished steps, not time, so that trailing calls of zero duration still run.
    bool done() const override { return current_ >= steps_.size(); }
    void step(float dt) override {
        elapsed_ += dt;
        double remaining = dt;
        while (current_ < steps_.size()) {
            Motion* child = steps_[current_].get();
            Body* t = target_;
            if (!started_) {
                child->start(t);
                started_ = true;
            }
            child->step(float(remaining));
            // The child's callback may have stopped this whole sequence, as move_ball does at the
            // end of a path; going on would step children without a target.
            if (!target_) return;
            if (!child->done()) return;
            remaining = overflow(child);
            child->stop();
            ++current_;
            started_ = false;
        }
    }

private:
    std::vector<MotionPtr> steps_;
    size_t current_ = 0;
    bool started_ = false;
};

class Repeat : public TimedMotion {
public:
    // The base is initialised before inner_, so the duration is read before the pointer is moved
    // away. The motion passed in must not be null.
    Repeat(MotionPtr inner, unsigned times, bool forever)
        : TimedMotion(inner->duration() * float(times)), inner_(std::move(inner)), times_(times), forever_(forever) {}
    void start(Body* t) override {
        TimedMotion::start(t);
        count_ = 0;
        inner_->start(t);
    }
    void stop() override {
        if (count_ < times_ || forever_) inner_->stop();
        TimedMotion::stop();
    }
    bool done() const override { return !forever_ && count_ >= times_; }
    void step(float dt) override {
        elapsed_ += dt;
        double remaining = dt;
        while (true) {
            inner_->step(float(remaining));
            if (!target_) return;
            if (!inner_->done()) return;
            ++count_;
            // Read before the restart, which resets the elapsed time. A 0.5 s motion stepped by
            // 1.2 s finishes two passes and enters the third with 0.2 s.
            const double over = overflow(inner_.get());
            inner_->stop();
            if (done()) return;
            inner_->start(target_);
            // A motion of no duration repeats once per step; without this exit the loop might not
            // end.
            if (inner_->duration() <= 0 || over <= 0) return;
            remaining = over;
        }
    }

private:
    MotionPtr inner_;
    unsigned times_;
    bool forever_;
    unsigned count_ = 0;
};

}  // namespace

MotionPtr call(std::function<void()> fn) { return std::make_unique<Call>(std::move(fn)); }
MotionPtr removeSelf() { return std::make_unique<RemoveSelf>(); }
MotionPtr wait(float seconds) { return std::make_unique<Wait>(seconds); }
MotionPtr moveTo(float d, eng::Vec2 to) { return std::make_unique<Move>(d, to); }
MotionPtr scaleTo(float d, float s) { return std::make_unique<Scale>(d, s); }
MotionPtr rotateTo(float d, float degrees) { return std::make_unique<Rotate>(d, degrees, false, false); }
MotionPtr rotateYBy(float d, float degrees) { return std::make_unique<Rotate>(d, degrees, true, true); }
MotionPtr animate(int count, float delayPerFrame, unsigned loops, bool restore) {
    // Animate divides by the delay, and zero loops would give it no duration, so both have a lower
    // limit.
    return std::make_unique<Animate>(count, std::max(0.001f, delayPerFrame), std::max(1u, loops), restore);
}
MotionPtr sequence(std::vector<MotionPtr> steps) { return std::make_unique<Sequence>(std::move(steps)); }
MotionPtr repeat(MotionPtr m, unsigned times) { return std::make_unique<Repeat>(std::move(m), times, false); }
// The count of 1 only makes duration() report a single pass; the forever flag keeps it from
// finishing.
MotionPtr repeatForever(MotionPtr m) { return std::make_unique<Repeat>(std::move(m), 1, true); }

}  // namespace field
