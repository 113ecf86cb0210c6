#pragma once
// Telling the player, once a run, that progress is not being saved (a full or read-only disk, a
// store the game cannot read): a small notice over whatever screen is shown, for a few seconds,
// while the game plays on. The store's own log line says why.
namespace saveNotice {

/// Node name of the notice in the running scene.
inline constexpr const char* kName = "Save_Notice";
inline constexpr const char* kText = "Progress can't be saved on this device";
/// Seconds the notice is on the screen, its fades included.
inline constexpr float kSeconds = 4.0f;

/// Starts watching the store for this run (the launch calls it); the notice shows the first time
/// the store cannot save, and never again in the run.
void watch();

}  // namespace saveNotice
