#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Node;

/// Per-frame updates and timers. A timer with interval I and repeat R runs R + 1 times, the first
/// I seconds after it was scheduled (or after the delay D when one is given); scheduling a key that
/// is already scheduled restarts it. Timers of a node run only while it is running and not paused.
class Scheduler {
public:
    using Callback = std::function<void(float)>;

    void scheduleUpdate(Node* target);
    void unscheduleUpdate(Node* target);
    /// target may be null for timers that belong to no node.
    void schedule(Node* target, const std::string& key, Callback fn, float interval, unsigned repeat,
                  float delay, bool hasDelay);
    void unschedule(Node* target, const std::string& key);
    void unscheduleAll(Node* target);
    bool isScheduled(const Node* target, const std::string& key) const;
    /// Holds one timer where it stands (its progress kept) until it is let go again.
    void setTimerPaused(Node* target, const std::string& key, bool paused);

    void update(float dt);
    size_t timerCount() const;
    /// Marks the start of a frame. Timers scheduled after this, inside the frame (by an action's
    /// callback, say), start counting with the next frame: the current frame's time was already spent.
    void beginFrame() { ++frame_; }

private:
    struct Timer {
        Node* target;
        std::string key;
        Callback fn;
        double interval;
        unsigned repeat;
        double delay;
        bool useDelay;
        double elapsed = 0;
        unsigned runs = 0;
        bool dead = false;
        bool held = false;
        uint64_t generation = 0;
        uint64_t frame = 0;  // frame in which it was (re)scheduled
    };
    struct UpdateEntry {
        Node* target;
        bool dead = false;
    };
    std::vector<std::unique_ptr<Timer>> timers_;
    std::vector<UpdateEntry> updates_;
    uint64_t generation_ = 0;
    uint64_t frame_ = 0;
    bool updating_ = false;
};

}  // namespace eng
