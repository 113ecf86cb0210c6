#pragma once
// Small pieces the front-end screens share.
#include "action/Action.h"

namespace eng { class Node; class Sprite; }

namespace screens {

/// The press effect of a button: to 0.9 of the layout scale and back, 0.2 s each.
eng::ActionPtr pressEffect();
/// The banner's room: "Ad_Size.png" hung just below the bottom edge of the screen.
eng::Sprite* addBannerPlaceholder(eng::Node* screen);
/// First touch of an event in the node's own coordinates.
eng::Vec2 touchInNode(const eng::Node* node, eng::Vec2 world);

}  // namespace screens
