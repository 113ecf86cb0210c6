/*
 * Supplies wall time in milliseconds from a replaceable source, falling back to the system clock
 * while none is set.
 */
#include "base/Clock.h"

#include <chrono>
#include <mutex>
#include <utility>

namespace eng {

namespace {

struct ClockState {
    std::mutex mutex;
    std::function<int64_t()> source;
};

ClockState& state() {
    static ClockState* s = new ClockState;
    return *s;
}

int64_t systemNowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

int64_t WallClock::nowMs() {
    ClockState& s = state();
    std::function<int64_t()> source;
    {
        // The function is copied under the lock and called after its release, so a source may
        // itself call setSource without deadlocking.
        std::lock_guard<std::mutex> lock(s.mutex);
        source = s.source;
    }
    return source ? source() : systemNowMs();
}

void WallClock::setSource(std::function<int64_t()> source) {
    ClockState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.source = std::move(source);
}

}  // namespace eng
