#pragma once
// Small pieces the three economy screens share.
#include "action/Action.h"
#include "base/Color.h"

namespace eng { class Node; class Sprite; }

namespace economy {

/// The dark red of the shop's and the wheel's texts and tints.
inline constexpr eng::Color3B kInk{81, 15, 24};

/// The squash a pressed popup button runs: flattened, then narrowed, then back, 0.1 s each.
eng::ActionPtr squashEffect();
/// Two 0.2 s steps to 0.9 of (sx, sy) and back to (sx, sy).
eng::ActionPtr pressEffect(float sx, float sy);
/// The banner's room: "Ad_Size.png" hung just below the bottom edge of the screen.
eng::Sprite* addBannerPlaceholder(eng::Node* screen);

/// Store writes that a restart must see: each one is flushed at once.
void storeInt(const char* key, int value);
void storeBool(const char* key, bool value);

}  // namespace economy
