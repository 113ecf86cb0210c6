#pragma once
// The round badge with the level's number that the pause and result popups wear.
#include "base/Geometry.h"
#include "scene/LabelsAhead.h"

namespace eng {
class Label;
class Node;
class Sprite;
}

namespace play {

/// The badge's number: Which_Level in `smallFont` for one or two digits, `largeFont` for three.
eng::LabelsAhead::Text levelBadgeNumber(float smallFont, float largeFont);
/// "Poup_Rounded.png" in `panel` at `at`, with its number centred in it, taken from `ahead`
/// where it was made there.
eng::Label* addLevelBadge(eng::Node* panel, eng::Vec2 at, float smallFont, float largeFont, eng::Sprite** badgeOut,
                          eng::LabelsAhead* ahead = nullptr);

}  // namespace play
