#pragma once
// Stars per airport: one for completing it, two when no plane showed the red warning on the
// way, three when it was also completed within par. The best ever is kept per level and never
// lowered by a worse run.
#include <string>

namespace stars {

inline constexpr int kMaxStars = 3;
inline constexpr int kLevels = 119;
/// Seconds after the level's last plane came in that a completion still counts within par.
inline constexpr double kParSlackSeconds = 25;

/// Stars a run earns: 0 when it was not completed.
int earned(bool completed, bool warned, bool withinPar);
/// Completed at `completedAt` within par, where the level's last plane came in at
/// `lastPlaneAt` (seconds of play, as the level's own clock counts them; negative: never).
bool withinPar(double completedAt, double lastPlaneAt);

/// "Level_Stars_<level>".
std::string key(int level);
/// The best stored for `level`, 0 to 3 (anything else stored reads as the nearest of them).
int stored(int level);
/// Keeps `stars` for `level` when it beats what is stored (and marks them new for the map);
/// returns what is stored after.
int record(int level, int stars);
/// Stars over every level of the route.
int total();

}  // namespace stars
