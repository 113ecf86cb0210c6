/*
 * Keeps one placeholder banner overlay per network and finds it again by its node name, so no list
 * of banners is held here. Two units are in play: the node is laid out in units of the visible
 * size, while show() and heightPixels() return device pixels.
 */
#include "desktop/TestBanner.h"

#include <algorithm>
#include <cmath>

#include "app/Director.h"
#include "desktop/Overlay.h"
#include "scene/Label.h"
#include "scene/Node.h"

namespace kits::desktop {

namespace {
std::string nodeName(const std::string& network) { return "TestBanner_" + network; }

// A standard phone banner: 50 density-independent points, a density of width / 360.
float bannerPixels() {
    eng::Size px = eng::Director::instance().frameSize();
    // A frame 1080 pixels wide gives 50 * 1080 / 360 = 150 pixels.
    return std::round(50.0f * px.width / 360.0f);
}
}  // namespace

float TestBanner::show(const std::string& network) {
    if (!shown(network)) {
        eng::Director& d = eng::Director::instance();
        eng::Size vs = d.visibleSize();
        // Converts device pixels to layout units by the ratio of heights: 150 pixels on a 1920
        // high frame with a visible height of 960 become 75. The lower bound of 1 avoids a
        // division by zero when the frame has no height.
        float points = bannerPixels() * vs.height / std::max(1.0f, d.frameSize().height);
        eng::Node* root = makeRoot(nodeName(network));
        root->addChild(makeRect({0, 0, vs.width, points}, {245, 245, 245, 255}));
        root->addChild(makeRect({0, points - 2, vs.width, 2}, {180, 180, 180, 255}));
        root->addChild(makeText("Test banner  \xc2\xb7  " + network, points * 0.4f, {vs.width / 2, points / 2}, {60, 60, 60}));
        Overlay::add(root, z::Banner);
    }
    return bannerPixels();
}

void TestBanner::hide(const std::string& network) {
    if (eng::Node* n = Overlay::find(nodeName(network))) Overlay::remove(n);
}

bool TestBanner::shown(const std::string& network) { return Overlay::find(nodeName(network)) != nullptr; }

float TestBanner::heightPixels(const std::string& network) { return shown(network) ? bannerPixels() : 0.0f; }

}  // namespace kits::desktop
