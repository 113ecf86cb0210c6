#pragma once
// The numbered level circles both level maps draw along the route.
namespace eng { class Sprite; }

namespace screens {

/// "Level_Cercal.png" with its number, tagged with its page.
eng::Sprite* makeLevelCircle(int level);

}  // namespace screens
