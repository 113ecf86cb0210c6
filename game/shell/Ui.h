#pragma once
// Touch feedback and fixtures every screen, popup and the play area share.
#include <string>

#include "action/Action.h"

namespace eng { class ColorLayer; class Layer; class Node; class Sprite; }

namespace ui {

/// A pressed button: two 0.2 s steps, to 0.9 of (sx, sy) and back to (sx, sy).
eng::ActionPtr pressEffect(float sx, float sy);
/// The same at the layout scale, the resting size of front-end buttons.
eng::ActionPtr pressEffect();
/// A pressed popup button: flattened, then narrowed, then back to the layout scale, 0.1 s each.
eng::ActionPtr squashEffect();
/// The banner's room: "Ad_Size.png" hung just below the bottom edge of the screen.
eng::Sprite* addBannerPlaceholder(eng::Node* screen);
/// What every popup stands on: a shade dimming the whole screen under it, and a panel holding the
/// popup's board at the middle of the game area.
struct PopupFrame {
    eng::ColorLayer* shade = nullptr;
    eng::Layer* panel = nullptr;
    eng::Sprite* board = nullptr;
};
/// Adds the shade and the panel to `screen` above everything else; the panel starts at scale 0
/// for the popup's own way of growing in.
PopupFrame addPopupFrame(eng::Node* screen, const std::string& boardImage, eng::Vec2 panelAt);
/// A popup closing: its panel shrinks away after half a second (and is kept for the next
/// opening), its shade goes a moment later and is let go at once.
void closePopupFrame(eng::Layer* panel, eng::ColorLayer*& shade);
/// A touch's world point in the node's own coordinates.
eng::Vec2 touchInNode(const eng::Node* node, eng::Vec2 world);

}  // namespace ui
