#pragma once
// How a device screen maps onto the 640 x 1136 portrait canvas.
#include "base/Geometry.h"

struct ScreenMetrics {
    bool wide = false;  ///< relatively wider than the canvas: the full height shows, the width grows
    eng::Size viewResolution{640, 1136};
    float gameLayerX = 0, gameLayerY = 0;
    float backgroundScale = 1;
    float longDeviceYDiff = 0;
};

/// The metrics for a window of w x h device pixels.
ScreenMetrics computeScreenMetrics(eng::Size window);
