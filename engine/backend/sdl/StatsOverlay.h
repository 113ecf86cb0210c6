#pragma once
#include <cstdint>
#include <vector>

#include "render/Backend.h"

namespace eng {

class SdlRenderDevice;

/// The live frame figures in a corner of the window (F3, or `--show-fps`): frames a second,
/// the frame's CPU time (p50, p99, max over the last half second), the longest gap between
/// presents, and the last frame's draw calls and quads. Drawn after the game's frame, so it never
/// counts itself.
class StatsOverlay {
public:
    explicit StatsOverlay(bool shown) : shown_(shown) {}
    void toggle() { shown_ = !shown_; }
    bool shown() const { return shown_; }

    /// Called once a frame, after its present, with the present's time in seconds.
    void presented(double seconds);
    /// Draws the figures onto the frame just drawn (before its present).
    void draw(SdlRenderDevice& device);
    /// The device is going away: its textures with it.
    void release(SdlRenderDevice& device);

private:
    void refresh(SdlRenderDevice& device);

    bool shown_;
    double windowStart_ = -1, lastPresent_ = -1, worstGap_ = 0;
    int presents_ = 0;
    bool dirty_ = true;
    char text_[160] = "";
    TextureId texture_ = 0, backing_ = 0;
    int textW_ = 0, textH_ = 0;
};

}  // namespace eng
