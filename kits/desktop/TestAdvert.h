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
    /// Loads the glyphs of the adverts' texts a second from now (where frames are drawn), as a
    /// network's SDK has its advert ready before it is asked to show it: the first advert's frame
    /// laid its texts out at four new sizes, 2 ms.
    static void prepare();
};

/// Placements that pay a reward when watched ("rewarded", "rewardedVideo", ...).
bool isRewardedPlacement(const std::string& placement);

}  // namespace kits::desktop
