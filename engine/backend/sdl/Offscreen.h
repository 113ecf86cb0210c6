#pragma once
#include <string>

#include "render/Backend.h"

namespace eng {

/// The software render device for headless screen capture (works with no display). Caller owns.
RenderDevice* makeOffscreenDevice(int width, int height);

/// Installs the SDL image codec and font rasterizer into the Director (they live to the end of
/// the process) and the default font for labels that name none. Selects SDL's dummy video driver
/// first unless video is already running, so no display is touched.
void installSdlCodecs();

/// Lets the Director make the offscreen device on the first capture, at its frame size then.
void installOffscreenCapture();

/// The font labels without a font of their own use: the alias table's default, else the first
/// font under the asset root's "fonts/", else DejaVu Sans from the system.
std::string defaultFontPath();

}  // namespace eng
