#pragma once
// The numbered level circles both level maps draw along the route.
namespace eng { class Sprite; }

namespace screens {

/// How a circle shows where the player stands on the route.
enum class CircleState {
    Done,    ///< completed: a green badge with a tick
    Next,    ///< the one to play: as drawn
    Locked,  ///< not reached yet: dimmed
};

/// The font of the circles' numbers, and its size for a level (three digits are smaller).
inline constexpr const char* kCircleNumberFont = "Xerox Serif Wide Bold.ttf";
float circleNumberSize(int level);

/// "Level_Cercal.png" with its number, tagged with its page; a completed one carries the stars
/// stored for it.
eng::Sprite* makeLevelCircle(int level, CircleState state);
/// Three stars along the circle's rim, the first `won` of them gold; those from `before` on were
/// just won and pop in.
void addStars(eng::Sprite* circle, int won, int before);

}  // namespace screens
