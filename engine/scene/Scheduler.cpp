/*
 * Drives per-frame node updates first and keyed timers second, both from update(). Cancelling only
 * marks an entry dead, so callbacks may schedule and cancel while the lists are being walked; dead
 * entries are erased at the end of the pass. Generation and frame stamps tell the loop when a
 * timer was restarted or is too new to count.
 */
#include "scene/Scheduler.h"

#include <algorithm>

#include "scene/Node.h"

namespace eng {

namespace {
// Summed float steps can fall just short of a due time, which would delay a run by a whole frame.
constexpr double kTimeEpsilon = 1e-6;
bool live(const Node* target) { return !target || target->isActive(); }
}  // namespace

void Scheduler::scheduleUpdate(Node* target) {
    // Dead entries do not match, so cancelling and asking again within a pass adds a fresh entry.
    for (auto& u : updates_) if (u.target == target && !u.dead) return;
    updates_.push_back({target});
}

void Scheduler::unscheduleUpdate(Node* target) {
    for (auto& u : updates_) if (u.target == target) u.dead = true;
}

void Scheduler::schedule(Node* target, const std::string& key, Callback fn, float interval, unsigned repeat,
                         float delay, bool hasDelay) {
    for (auto& t : timers_) {
        if (!t->dead && t->target == target && t->key == key) {
            // Scheduling again restarts the timer; its remaining runs are dropped.
            t->fn = std::move(fn);
            t->interval = interval;
            t->repeat = repeat;
            t->delay = delay;
            t->useDelay = hasDelay;
            t->elapsed = 0;
            t->runs = 0;
            t->held = false;
            // A new generation tells a loop in update() that its timer was restarted from inside
            // the callback.
            t->generation = ++generation_;
            t->frame = frame_;
            return;
        }
    }
    auto t = std::make_unique<Timer>(Timer{target, key, std::move(fn), interval, repeat, delay, hasDelay});
    t->generation = ++generation_;
    t->frame = frame_;
    timers_.push_back(std::move(t));
}

void Scheduler::unschedule(Node* target, const std::string& key) {
    for (auto& t : timers_) if (t->target == target && t->key == key) t->dead = true;
}

void Scheduler::unscheduleAll(Node* target) {
    for (auto& t : timers_) if (t->target == target) t->dead = true;
    unscheduleUpdate(target);
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
    for (auto& t : timers_) if (!t->dead && t->target == target && t->key == key) return true;
    return false;
}

void Scheduler::setTimerPaused(Node* target, const std::string& key, bool paused) {
    for (auto& t : timers_) if (!t->dead && t->target == target && t->key == key) t->held = paused;
}

size_t Scheduler::timerCount() const {
    return size_t(std::count_if(timers_.begin(), timers_.end(), [](auto& t) { return !t->dead; }));
}

void Scheduler::update(float dt) {
    updating_ = true;
    // The count is fixed up front, so entries added by callbacks wait for the next pass.
    const size_t updateCount = updates_.size();
    for (size_t i = 0; i < updateCount; ++i) {
        // Copied because the call below may add entries and move the vector's storage.
        UpdateEntry u = updates_[i];
        if (u.dead || !live(u.target)) continue;
        u.target->update(dt);
    }

    const size_t timerCount = timers_.size();
    for (size_t i = 0; i < timerCount; ++i) {
        Timer* t = timers_[i].get();
        if (t->dead || t->held || !live(t->target)) continue;
        if (t->frame == frame_ && frame_ != 0) continue;  // scheduled during this frame
        t->elapsed += dt;
        while (!t->dead) {
            double due = t->useDelay ? t->delay : t->interval;
            if (t->elapsed + kTimeEpsilon < due) break;
            // The remainder carries over: at interval 0.1 with 0.25 s elapsed, the timer runs
            // twice and keeps 0.05 s.
            t->elapsed = std::max(0.0, t->elapsed - due);
            t->useDelay = false;
            uint64_t gen = t->generation;
            ++t->runs;
            // A repeat of 2 gives three runs. Marking the timer dead before the call lets the
            // callback schedule the same key as a new timer.
            bool last = t->repeat != kRepeatForever && t->runs > t->repeat;
            if (last) t->dead = true;
            Callback fn = t->fn;  // the callback may reschedule and replace it
            fn(dt);
            if (t->generation != gen) break;  // restarted from inside
            if (t->interval <= 0) break;      // every-frame timers run once a frame
            // A callback that pauses its node also stops the remaining catch-up runs.
            if (t->target && !t->target->isActive()) break;
        }
    }
    updating_ = false;

    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](auto& t) { return t->dead; }), timers_.end());
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(), [](auto& u) { return u.dead; }), updates_.end());
}

}  // namespace eng
