#pragma once
// Test banners: a strip along the bottom of the window, one per network that shows one.
#include <string>

namespace kits::desktop {

class TestBanner {
public:
    /// Shows (or keeps) the network's banner; returns its height in device pixels.
    static float show(const std::string& network);
    static void hide(const std::string& network);
    static bool shown(const std::string& network);
    /// Height in device pixels of the network's banner, 0 when it shows none.
    static float heightPixels(const std::string& network);
};

}  // namespace kits::desktop
