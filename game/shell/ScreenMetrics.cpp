/*
 * Fits one side of the window to the canvas, lets the other side grow, and centres the canvas in
 * the extra room.
 */
#include "shell/ScreenMetrics.h"

ScreenMetrics computeScreenMetrics(eng::Size window) {
    ScreenMetrics m;
    float w = window.width, h = window.height;
    if (w <= 0 || h <= 0) return m;  // no usable window: the canvas as it is
    const float designAspect = 640.0f / 1136.0f;
    m.wide = designAspect < w / h;
    if (m.wide) {
        // A 1536 x 2048 window gives a width of 852, so gameLayerX is 106 and backgroundScale
        // about 1.33.
        m.viewResolution.width = w * (1136.0f / h);
        m.gameLayerX = (m.viewResolution.width - 640.0f) * 0.5f;
        m.viewResolution.height = 1136.0f;
        m.backgroundScale = m.viewResolution.width / 640.0f;
    } else {
        // A 1080 x 2160 window gives a height of 1280, so gameLayerY is 72 and, as 1280 exceeds
        // 1181, longDeviceYDiff is 45.
        m.viewResolution.height = h * (640.0f / w);
        m.gameLayerY = (m.viewResolution.height - 1136.0f) * 0.5f;
        m.viewResolution.width = 640.0f;
        m.backgroundScale = m.viewResolution.height / 1136.0f;
        if (m.viewResolution.height > 1136.0f + 45.0f) m.longDeviceYDiff = 45.0f;
    }
    return m;
}
