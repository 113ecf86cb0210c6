#pragma once
// The endless mode's rules that are plain numbers: its traffic's pace, the airfields a player
// may choose, and the best run kept per airfield.
#include <string>

namespace endless {

/// The pace the traffic reaches: one plane a second.
inline constexpr double kFloorInterval = 1.0;
/// How long the pace takes to close from the level's own to the floor.
inline constexpr double kRampSeconds = 180.0;

/// Seconds to the next plane `elapsed` seconds into a run whose level sends one every
/// `levelInterval` seconds: from the level's own pace down, evenly, to the floor.
double spawnInterval(double elapsed, double levelInterval);

/// How many airfields the player has reached: 1 .. that many may be chosen (every one of the
/// route once it is flown).
int reachedAirfields(int levelNumber, bool freeChoice);

/// "Endless_Best_<n>" in the store; "Endless_<n>" at the game services.
std::string bestKey(int airfield);
std::string boardName(int airfield);
int best(int airfield);
/// Keeps `score` for the airfield when it beats the best; returns whether it did.
bool recordBest(int airfield, int score);

}  // namespace endless
