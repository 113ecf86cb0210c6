#pragma once
#include <cstdint>

namespace eng {

/// Headless time: a wall-clock epoch plus whole frames of simulated time. Counting frames (not
/// summing float seconds) keeps the millisecond reading exact however long a script runs.
class VirtualClock {
public:
    static constexpr int kFramesPerSecond = 60;
    /// The latest wall clock a run may set: the last millisecond of the year 9999. Far enough for
    /// any countdown a test sets, and far from where adding a run's frames would overflow.
    static constexpr int64_t kMaxWallMs = 253402300799999;

    explicit VirtualClock(int64_t epochMs = 0) : epochMs_(epochMs) {}

    /// Makes eng::WallClock read this clock (until uninstall or destruction).
    void install();
    void uninstall();
    ~VirtualClock();

    /// One frame of virtual time has passed.
    void advanceFrame() { ++frames_; ++totalFrames_; }
    /// The wall clock reads `ms` now; virtual time runs on from there.
    void setWallMs(int64_t ms) { epochMs_ = ms; frames_ = 0; }

    int64_t nowMs() const { return epochMs_ + frames_ * 1000 / kFramesPerSecond; }
    /// Frames simulated since the clock was made (not affected by setWallMs).
    int64_t totalFrames() const { return totalFrames_; }
    double elapsedSeconds() const { return double(totalFrames_) / kFramesPerSecond; }

private:
    int64_t epochMs_;
    int64_t frames_ = 0;
    int64_t totalFrames_ = 0;
    bool installed_ = false;
};

}  // namespace eng
