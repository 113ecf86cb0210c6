#pragma once
// The full-screen test advert every desktop ad network shows: it covers the game and takes its
// touches for World::advertSeconds of game time, then ends.
#include <functional>
#include <string>

namespace kits::desktop {

class TestAdvert {
public:
    /// False when another advert is on screen (nothing is shown then).
    static bool show(const std::string& network, const std::string& placement, bool rewarded,
                     std::function<void()> onEnd);
    static bool showing();
};

/// Placements that pay a reward when watched ("rewarded", "rewardedVideo", ...).
bool isRewardedPlacement(const std::string& placement);

}  // namespace kits::desktop
