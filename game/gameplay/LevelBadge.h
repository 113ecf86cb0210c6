#pragma once
// The round badge with the level's number that the pause and result popups wear.
#include "base/Geometry.h"

namespace eng {
class Label;
class Node;
class Sprite;
}

namespace play {

/// "Poup_Rounded.png" in `panel` at `at`, with Which_Level centred in it: `smallFont` for one or
/// two digits, `largeFont` for three.
eng::Label* addLevelBadge(eng::Node* panel, eng::Vec2 at, float smallFont, float largeFont, eng::Sprite** badgeOut);

}  // namespace play
