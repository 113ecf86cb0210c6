#pragma once
// A runway's painted number, kept upright on the screen whichever way the level turns the runway.
namespace eng { class Sprite; }

namespace play {

/// Adds "Runway_Digit_<slot>.png" to a runway of slot 1 or 3 (the helipad has no number), where
/// the runway art leaves room for it, turned against the runway's rotation.
void addUprightRunwayNumber(eng::Sprite* runway, int slot);

}  // namespace play
