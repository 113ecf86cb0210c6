#pragma once
// The field's timers (clouds, coins, the spawner), kept to the engine scheduler's timing: a timer
// with interval I and repeat R runs R + 1 times, the first I seconds after it was set (or after its
// delay); setting a running key again restarts it; a timer set during a step starts counting with
// the next one.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace field {

class Timers {
public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned kForever = 0xFFFFFFFEu;

    void schedule(const std::string& key, Callback fn, float interval, unsigned repeat, float delay);
    void scheduleOnce(const std::string& key, Callback fn, float delay) { set(key, std::move(fn), 0, 0, delay, true); }
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    /// Holds one timer where it stands until it is let go again.
    void hold(const std::string& key, bool held);
    void beginStep() { ++frame_; }
    void update(float dt);

private:
    void set(const std::string& key, Callback fn, float interval, unsigned repeat, float delay, bool hasDelay);
    struct Timer {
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
        uint64_t frame = 0;
    };
    std::vector<std::unique_ptr<Timer>> timers_;
    uint64_t generation_ = 0;
    uint64_t frame_ = 0;
};

}  // namespace field
