#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace eng {

/// Keeps the window's frames on the frame rate. With vsync the present waits for the display;
/// without it (or where a renderer claims vsync and does not wait, as a virtual display does)
/// frames follow a clock of fixed deadlines, start + n x interval: a late frame never shifts the
/// ones after it, and a frame more than one interval late starts the count afresh instead of
/// rushing to catch up.
class FramePacer {
public:
    using Clock = uint64_t;  // counter ticks

    FramePacer(double interval, bool vsync, uint64_t ticksPerSecond);

    /// After a frame is drawn, before its present: waits until it is due (nothing when vsync paces).
    void beforePresent();
    /// After each present: tells whether vsync paces.
    void afterPresent();
    /// Changes the frame rate (the game's animation interval); the count starts afresh.
    void setInterval(double seconds);

    bool vsyncPacing() const { return vsync_; }
    /// Called when vsync turns out not to pace (the renderer's own wait is then turned off).
    void onVsyncOff(std::function<void()> f) { onVsyncOff_ = std::move(f); }
    /// Presents whose interval was measured to tell a working vsync from one that does not wait.
    static constexpr int kProbeFrames = 30;

private:
    uint64_t now() const;
    void waitUntil(uint64_t deadline) const;

    double interval_;
    bool vsync_;
    uint64_t freq_;
    uint64_t deadline_ = 0;
    uint64_t lastPresent_ = 0;
    std::vector<double> probe_;
    std::function<void()> onVsyncOff_;
};

}  // namespace eng
