#pragma once
// The continue popup over a failed result: skip the level for a rewarded video, or close it and
// stay on the result.
#include "base/Geometry.h"

namespace eng {
class ColorLayer;
class Layer;
class Sprite;
}
class Play_area;

class ContinuePopup {
public:
    explicit ContinuePopup(Play_area& area) : area_(area) {}

    void show();
    /// Back to the result underneath, which carries on.
    void close();
    void onTouch(eng::Vec2 world);
    /// Asks the ad network for the video and starts polling for its outcome.
    void showRewardAd();
    /// One poll: an earned video passes the level and plays on; a missed one leaves the result.
    void checkIsAdLoad();

    bool open = false;
    eng::ColorLayer* shade = nullptr;
    eng::Layer* panel = nullptr;
    eng::Sprite* board = nullptr;
    eng::Sprite* closeButton = nullptr;
    eng::Sprite* watchButton = nullptr;

private:
    Play_area& area_;
};
