#pragma once
#include <string>

#include "scene/DesktopKeys.h"
#include "scene/Events.h"
#include "base/Geometry.h"
#include "headless/VirtualClock.h"

namespace eng {

/// Steps the Director without a window: frames of exactly 1/60 s on a virtual clock, touches
/// given in design points turned into device pixels and sent down the same path as real ones.
/// Nothing is drawn unless a picture is asked for.
class HeadlessRunner {
public:
    static constexpr float kFrameSeconds = 1.0f / VirtualClock::kFramesPerSecond;

    explicit HeadlessRunner(int64_t epochMs) : clock_(epochMs) { clock_.install(); }

    VirtualClock& clock() { return clock_; }

    /// One frame. Network answers that are on their way are waited for first, so a request
    /// completes in the frame after it was sent however slow the real peer is: runs replay
    /// the same in virtual time. So are the store's writes: what earlier frames committed is
    /// on disk when a frame begins.
    void frame();
    void frames(int64_t count);

    void touchDown(Vec2 world, int finger = 0);
    void touchMove(Vec2 world, int finger = 0);
    void touchUp(Vec2 world, int finger = 0);
    void key(KeyCode key, bool pressed);
    /// A desktop key pressed and released as the window delivers it. Full screen (F11,
    /// Alt+Enter) has no window here: it is a flag, logged as the window logs it.
    void desktopKey(DesktopKey key);
    bool fullscreen() const { return fullscreen_; }

    /// Renders the current frame offscreen to a PNG.
    bool screenshot(const std::string& path);

private:
    VirtualClock clock_;
    bool fullscreen_ = false;
};

}  // namespace eng
