/*
 * Counts time per key and runs callbacks when they fall due. beginStep() has to come before each
 * update(): set() stamps a timer with the current frame, and once steps have begun update() passes
 * over timers bearing that stamp, so one set by a callback waits for the next step.
 */
#include "field/Timers.h"

#include <algorithm>

namespace field {

namespace {
constexpr double kTimeEpsilon = 1e-6;
}

void Timers::schedule(const std::string& key, Callback fn, float interval, unsigned repeat, float delay) {
    set(key, std::move(fn), interval, repeat, delay, delay > 0);
}

void Timers::set(const std::string& key, Callback fn, float interval, unsigned repeat, float delay, bool hasDelay) {
    for (auto& t : timers_) {
        if (!t->dead && t->key == key) {
            t->fn = std::move(fn);
            t->interval = interval;
            t->repeat = repeat;
            t->delay = delay;
            t->useDelay = hasDelay;
            t->elapsed = 0;
            t->runs = 0;
            t->held = false;
            t->generation = ++generation_;
            t->frame = frame_;
            return;
        }
    }
    auto t = std::make_unique<Timer>(Timer{key, std::move(fn), interval, repeat, delay, hasDelay});
    t->generation = ++generation_;
    t->frame = frame_;
    timers_.push_back(std::move(t));
}

void Timers::unschedule(const std::string& key) {
    for (auto& t : timers_)
        if (t->key == key) t->dead = true;
}

bool Timers::isScheduled(const std::string& key) const {
    for (auto& t : timers_)
        if (!t->dead && t->key == key) return true;
    return false;
}

void Timers::hold(const std::string& key, bool held) {
    for (auto& t : timers_)
        if (!t->dead && t->key == key) t->held = held;
}

void Timers::update(float dt) {
    const size_t count = timers_.size();
    for (size_t i = 0; i < count; ++i) {
        Timer* t = timers_[i].get();
        if (t->dead || t->held) continue;
        if (t->frame == frame_ && frame_ != 0) continue;  // set during this step
        t->elapsed += dt;
        // A long step catches up: interval 0.5, repeat 1 and dt 1.2 give two runs in this call,
        // both handed 1.2.
        while (!t->dead) {
            const double due = t->useDelay ? t->delay : t->interval;
            if (t->elapsed + kTimeEpsilon < due) break;
            t->elapsed = std::max(0.0, t->elapsed - due);
            t->useDelay = false;
            const uint64_t gen = t->generation;
            ++t->runs;
            const bool last = t->repeat != kForever && t->runs > t->repeat;
            // Marked before the call, so a callback that sets its own key again gets a fresh timer
            // instead of this finished one.
            if (last) t->dead = true;
            // A copy, because the callback may set this key again and so replace t->fn while it
            // runs.
            Callback fn = t->fn;
            fn(dt);
            if (t->generation != gen) break;
            // Without this, a zero interval that repeats forever would never leave the loop.
            if (t->interval <= 0) break;
        }
    }
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](auto& t) { return t->dead; }), timers_.end());
}

}  // namespace field
