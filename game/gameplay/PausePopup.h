#pragma once
// The pause popup: the field frozen behind a board of resume, play again, sound and menu.
#include "base/Geometry.h"

namespace eng {
class ColorLayer;
class Layer;
class Sprite;
}
class Play_area;

class PausePopup {
public:
    explicit PausePopup(Play_area& area) : area_(area) {}

    /// Opens the popup and freezes the field, or closes it and lets play go on where it stood.
    void toggle();
    /// Takes the popup away at once for a result that replaces it; the field stays frozen.
    void closeAtOnce();
    void onTouch(eng::Vec2 world);

    bool open = false;
    /// Counts pauses toward the next interstitial: the first pause of a level and every third
    /// one after it offer one.
    int adCounter = 0;
    eng::ColorLayer* shade = nullptr;
    eng::Layer* panel = nullptr;
    eng::Sprite* board = nullptr;
    eng::Sprite* buttons[5] = {};  ///< 1-based: resume, play again, sound, menu
    eng::Sprite* badge = nullptr;

private:
    Play_area& area_;
};
