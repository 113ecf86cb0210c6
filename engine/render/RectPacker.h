#pragma once
#include <vector>

namespace eng {

/// Rectangles placed side by side on one page, none overlapping.
struct RectPacking {
    int width = 0, height = 0;
    struct At {
        int x = 0, y = 0;
    };
    std::vector<At> at;  // in the order the sizes were given
};

/// Packs rectangles of the given sizes onto the smallest page it finds (sides a multiple of 4),
/// trying a handful of page widths with a skyline, tallest first. Deterministic.
RectPacking packRects(const std::vector<std::pair<int, int>>& sizes);

}  // namespace eng
