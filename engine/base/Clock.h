#pragma once
#include <cstdint>
#include <functional>

namespace eng {

/// Wall-clock time as the game sees it. Desktop: the real clock. Headless: the start epoch plus
/// the virtual time elapsed, so scenarios replay exactly.
class WallClock {
public:
    static int64_t nowMs();
    /// An empty function goes back to the real clock.
    static void setSource(std::function<int64_t()> source);
};

}  // namespace eng
