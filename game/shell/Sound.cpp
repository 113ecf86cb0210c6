/*
 * Each switch updates the flag in memory, the stored preference and the audio volume in one call,
 * so the three agree. Off means volume 0; playback itself is not stopped here.
 */
#include "shell/Sound.h"

#include "audio/Audio.h"
#include "shell/GameState.h"
#include "shell/PrefKeys.h"
#include "shell/Store.h"

namespace sound {

namespace {
constexpr float kOnVolume = 0.6f;
}

void setMusicOn(bool on) {
    isMusicOn = on;
    prefs::storeBool(keys::isMusicOn, on);
    eng::Audio::instance().setMusicVolume(on ? kOnVolume : 0.0f);
}

void setEffectsOn(bool on) {
    isSoundOn = on;
    prefs::storeBool(keys::isSoundOn, on);
    eng::Audio::instance().setEffectsVolume(on ? kOnVolume : 0.0f);
}

void setAllOn(bool on) {
    // Has to be open before the two setters run, because each of them flushes its own key.
    prefs::Batch batch;
    setMusicOn(on);
    setEffectsOn(on);
}

}  // namespace sound
