#include "FramePacer.h"

#include <SDL.h>

#include <algorithm>
#include <thread>

#include "base/Log.h"

namespace eng {

FramePacer::FramePacer(double interval, bool vsync, uint64_t ticksPerSecond)
    : interval_(interval > 0 ? interval : 1.0 / 60), vsync_(vsync), freq_(ticksPerSecond ? ticksPerSecond : 1) {}

uint64_t FramePacer::now() const { return SDL_GetPerformanceCounter(); }

void FramePacer::setInterval(double seconds) {
    if (seconds <= 0 || seconds == interval_) return;
    interval_ = seconds;
    deadline_ = 0;
}

void FramePacer::waitUntil(uint64_t deadline) const {
    // Sleep to within a little of the deadline (the system's sleep overshoots), then yield the
    // rest: frames land on their deadline without spinning a core for a whole frame.
    const uint64_t margin = freq_ / 1000 * 2;
    for (uint64_t t = now(); t < deadline; t = now()) {
        if (deadline - t > margin) SDL_Delay(Uint32((deadline - t - margin) * 1000 / freq_));
        else std::this_thread::yield();
    }
}

void FramePacer::afterPresent() {
    const uint64_t t = now();
    if (vsync_ && int(probe_.size()) < kProbeFrames) {
        if (lastPresent_) probe_.push_back(double(t - lastPresent_) / double(freq_));
        lastPresent_ = t;
        if (int(probe_.size()) == kProbeFrames) {
            std::vector<double> sorted = probe_;
            std::sort(sorted.begin(), sorted.end());
            const double median = sorted[sorted.size() / 2];
            const double spread = sorted[sorted.size() * 9 / 10] - sorted[sorted.size() / 10];
            // A display at 60 Hz or slower waits at least most of a frame per present, and a real
            // vertical blank comes like clockwork; a virtual display's imitation does neither.
            if (median < interval_ * 0.7 || spread > 0.002) {
                ENG_LOG("vsync does not pace this display (%.1f ms a present, %.1f ms spread): frames follow "
                        "the clock", median * 1000, spread * 1000);
                vsync_ = false;
                deadline_ = 0;
                if (onVsyncOff_) onVsyncOff_();
            }
        }
    }
}

void FramePacer::beforePresent() {
    if (vsync_) return;
    // The wait comes between drawing and presenting, so the present lands on its deadline however
    // long the frame took to make: waiting after the present put each frame's own varying work
    // into the interval the player sees.
    const uint64_t t = now();
    const uint64_t step = uint64_t(interval_ * double(freq_));
    const uint64_t due = deadline_ + step;
    if (deadline_ == 0 || t > due + step) {  // first frame, or more than a frame behind
        deadline_ = t;
        return;
    }
    deadline_ = due;
    waitUntil(deadline_);
}

}  // namespace eng
