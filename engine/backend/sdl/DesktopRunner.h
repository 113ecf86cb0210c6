#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "app/Application.h"

namespace eng {

struct DesktopOptions {
    /// Window size in pixels (`--screen WxH`); phone-shaped by default.
    int width = 540, height = 960;
    std::string title = "Vantaro";
    /// The desktop's name for the program (X11 class, Wayland app id): the desktop entry's, so
    /// the desktop shows its icon and groups its windows. Empty: the executable's name.
    std::string appId;
    /// The window's icon, a PNG file's bytes (none: the system's default).
    const unsigned char* iconPng = nullptr;
    size_t iconPngSize = 0;
    /// Stop after this many frames (0 = until the window is closed); for tests and tools.
    int maxFrames = 0;
    /// The frame figures in a corner from the start (F3 shows and hides them).
    bool showFps = false;
    /// Present on the display's vsync where the renderer offers it (else the frame clock).
    bool vsync = true;
    /// Called once the first frame is on the screen (launch measurements).
    std::function<void()> onFirstPresent;
    /// Seconds between consecutive presents, handed over when the loop ends (pacing measurements).
    std::function<void(const std::vector<float>& intervals, bool vsyncPaced)> onExit;
};

/// Opens the game window, installs the SDL services into the Director, launches the app with the
/// window's drawable size as the frame size and runs the frame loop until the window closes.
/// Returns the process exit status (1 without a display, or when the launch fails).
int runDesktop(Application& app, const DesktopOptions& opts);

/// A message in a box of its own, before or without the game window (when there is no display,
/// only the caller's own output says it).
void showDesktopMessage(const std::string& title, const std::string& text);

}  // namespace eng
