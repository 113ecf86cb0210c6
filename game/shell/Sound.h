#pragma once
// The music and sound switches: the flag, its stored key and the volume together. Screens of any
// folder call these; AppDelegate's setters of the same meaning go through them.
namespace sound {

void setMusicOn(bool on);
void setEffectsOn(bool on);
/// One button switches both, in one commit.
void setAllOn(bool on);

}  // namespace sound
