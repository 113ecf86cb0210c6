#pragma once
#include <string>

#include "app/Application.h"

namespace eng {

struct WebOptions {
    /// CSS selector of the canvas the game draws on; its pixel size is the frame size.
    std::string canvas = "#canvas";
};

/// The browser's runner: installs the web services into the Director (WebGL, Web Audio, stb
/// images and text, the page's platform services), launches the app with the canvas's pixel size
/// as the frame size and hands the frame loop to the browser (one frame per animation frame).
/// Returns 0 once the loop is running (the page keeps it going), 1 without WebGL or when the
/// launch fails.
int runWeb(Application& app, const WebOptions& opts);

/// Engine log lines go to the browser's console at their level (console.info, console.warn).
void logToConsole();

/// The font labels without a font of their own use: the alias table's default, else the first
/// font under the asset root's "fonts/".
std::string webDefaultFontPath();

}  // namespace eng
