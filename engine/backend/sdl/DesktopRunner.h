#pragma once
#include <string>

#include "app/Application.h"

namespace eng {

struct DesktopOptions {
    /// Window size in pixels (`--screen WxH`); phone-shaped by default.
    int width = 540, height = 960;
    std::string title = "Vantaro";
    /// Stop after this many frames (0 = until the window is closed); for tests and tools.
    int maxFrames = 0;
};

/// Opens the game window, installs the SDL services into the Director, launches the app with the
/// window's drawable size as the frame size and runs the frame loop until the window closes.
/// Returns the process exit status (1 without a display, or when the launch fails).
int runDesktop(Application& app, const DesktopOptions& opts);

}  // namespace eng
