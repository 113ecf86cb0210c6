#pragma once
#include <algorithm>
#include <cmath>

namespace eng {

/// Where a frame of frameW x frameH pixels sits in a canvas buffer of bufferW x bufferH pixels:
/// scaled uniformly to fit and centred. The page keeps the two equal; this covers the moments
/// when they are not (a canvas resized by hand, a browser that rounds differently).
struct FrameFit {
    float scale = 1;
    int x = 0, y = 0;  ///< top-left corner in the buffer, y down
    int w = 0, h = 0;  ///< the frame's size in the buffer

    static FrameFit of(int frameW, int frameH, int bufferW, int bufferH) {
        FrameFit f;
        frameW = std::max(frameW, 1);
        frameH = std::max(frameH, 1);
        if (bufferW <= 0 || bufferH <= 0 || (bufferW == frameW && bufferH == frameH)) {
            f.w = frameW;
            f.h = frameH;
            return f;
        }
        f.scale = std::min(float(bufferW) / float(frameW), float(bufferH) / float(frameH));
        f.w = std::max(1, int(std::lround(float(frameW) * f.scale)));
        f.h = std::max(1, int(std::lround(float(frameH) * f.scale)));
        f.x = (bufferW - f.w) / 2;
        f.y = (bufferH - f.h) / 2;
        return f;
    }
    /// Buffer pixel -> frame pixel.
    void toFrame(float bx, float by, float& fx, float& fy) const {
        fx = (bx - float(x)) / scale;
        fy = (by - float(y)) / scale;
    }
};

}  // namespace eng
