#include "SdlAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "base/Log.h"

namespace eng {

namespace {

constexpr int kChannels = 32;

// Maps 0..1 onto the mixer's integer scale, whose top is 128: 0.5 gives 64, and values outside the
// range are clamped first.
int mixVolume(float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// A sound server's socket or a playback device this user may open. Without one, SDL's drivers
// would only fill the terminal with their failures (ALSA's "cannot find card '0'") on the way
// to no sound.
bool soundDeviceLikely() {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (const char* server = std::getenv("PULSE_SERVER"); server && *server) return true;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) {
        for (const char* socket : {"pulse/native", "pipewire-0"})
            if (fs::exists(fs::path(run) / socket, ec)) return true;
    }
    for (const auto& entry : fs::directory_iterator("/dev/snd", ec)) {
        const std::string name = entry.path().filename().string();
        // pcmC0D0p: card 0, device 0, playback
        if (name.rfind("pcmC", 0) == 0 && name.back() == 'p' && ::access(entry.path().c_str(), R_OK | W_OK) == 0)
            return true;
    }
    return false;
}

}  // namespace

SdlAudioDevice::SdlAudioDevice() {
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        // A driver named by the player (SDL_AUDIODRIVER) is theirs to choose.
        const char* asked = std::getenv("SDL_AUDIODRIVER");
        if ((!asked || !*asked) && !soundDeviceLikely()) {
            SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
            ENG_LOG("audio: no sound device found; the game plays silently");
        }
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            ENG_WARN("no audio device (%s): the game plays silently", SDL_GetError());
            return;
        }
        ownsSubsystem_ = true;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        ENG_WARN("no audio device (%s): the game plays silently", Mix_GetError());
        Mix_Quit();
        if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsSubsystem_ = false;
        return;
    }
    Mix_AllocateChannels(kChannels);
    channels_.assign(kChannels, Channel{});
    open_ = true;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (open_) {
        // Playback stops before the music and chunks are freed, and both are freed before the
        // mixer closes, since the mixer reads their memory while playing.
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        if (music_) Mix_FreeMusic(music_);
        for (auto& [path, c] : chunks_)
            if (c) Mix_FreeChunk(c);
        Mix_CloseAudio();
        Mix_Quit();
    }
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::playMusic(const std::string& path, bool loop) {
    if (!open_) return;
    Mix_HaltMusic();
    if (!music_ || path != musicPath_) {
        if (music_) Mix_FreeMusic(music_);
        music_ = Mix_LoadMUS(path.c_str());
        musicPath_ = music_ ? path : std::string();
        if (!music_) {
            ENG_WARN("cannot load music '%s': %s", path.c_str(), Mix_GetError());
            return;
        }
    }
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) ENG_LOG("cannot play music '%s': %s", path.c_str(), Mix_GetError());
    Mix_VolumeMusic(mixVolume(musicVolume_));
}

void SdlAudioDevice::stopMusic() {
    if (open_) Mix_HaltMusic();
}

void SdlAudioDevice::setMusicVolume(float volume) {
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (open_) Mix_VolumeMusic(mixVolume(musicVolume_));
}

// Paused music counts as not playing here, although Mix_PlayingMusic alone would still report it.
bool SdlAudioDevice::isMusicPlaying() const { return open_ && Mix_PlayingMusic() && !Mix_PausedMusic(); }

Mix_Chunk* SdlAudioDevice::chunk(const std::string& path) {
    auto it = chunks_.find(path);
    if (it != chunks_.end()) return it->second;
    // The stream is closed here: Mix_LoadWAV leaks its own when the file is not a sound.
    Mix_Chunk* c = nullptr;
    if (SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb")) {
        c = Mix_LoadWAV_RW(rw, 0);
        SDL_RWclose(rw);
    }
    if (!c) ENG_WARN("cannot load sound '%s': %s", path.c_str(), Mix_GetError());
    chunks_[path] = c;  // a broken file is not reloaded on every play
    return c;
}

// The level is the master effects volume times the sound's own gain: 0.5 and 0.5 give 0.25, which
// is 32 of 128.
void SdlAudioDevice::applyChannelVolume(int ch) {
    Mix_Volume(ch, mixVolume(effectsVolume_ * channels_[size_t(ch)].gain));
}

// Returns a positive id for stopEffect, or 0 when nothing was started.
int SdlAudioDevice::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    if (!open_) return 0;
    Mix_Chunk* c = chunk(path);
    if (!c) return 0;
    int ch = -1;
    for (int i = 0; i < kChannels; ++i)
        if (!Mix_Playing(i)) { ch = i; break; }
    if (ch < 0) return 0;  // every channel busy: this one is dropped, as a mixer does
    // Volume and panning go on before the sound starts, so it never blips at full level.
    channels_[size_t(ch)] = Channel{nextId_++, std::clamp(gain, 0.0f, 1.0f)};
    if (nextId_ <= 0) nextId_ = 1;
    applyChannelVolume(ch);
    float p = std::clamp(pan, -1.0f, 1.0f);
    // Panning only lowers the opposite side: pan 0.5 gives left 128 and right 255, and pan 0
    // leaves both at 255.
    Uint8 left = Uint8(std::lround(255 * (p > 0 ? 1 - p : 1.0f)));
    Uint8 right = Uint8(std::lround(255 * (p < 0 ? 1 + p : 1.0f)));
    Mix_SetPanning(ch, left, right);
    if (Mix_PlayChannel(ch, c, loop ? -1 : 0) < 0) {
        ENG_LOG("cannot play sound '%s': %s", path.c_str(), Mix_GetError());
        return 0;
    }
    (void)pitch;  // SDL_mixer has no pitch; the game only plays at pitch 1
    return channels_[size_t(ch)].id;
}

void SdlAudioDevice::stopEffect(int id) {
    if (!open_ || id <= 0) return;
    // An id stays in its slot after the sound ends by itself and disappears only when the slot is
    // reused or stopped here.
    for (int i = 0; i < kChannels; ++i)
        if (channels_[size_t(i)].id == id) {
            // A finished sound's channel may have been given to a newer one: that one plays on.
            if (Mix_Playing(i)) Mix_HaltChannel(i);
            channels_[size_t(i)].id = 0;
        }
}

void SdlAudioDevice::stopAllEffects() {
    if (open_) Mix_HaltChannel(-1);
}

void SdlAudioDevice::setEffectsVolume(float volume) {
    effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (!open_) return;
    // Idle channels are updated too; playEffect sets the level again before a channel is reused.
    for (int i = 0; i < kChannels; ++i) applyChannelVolume(i);
}

int SdlAudioDevice::playingEffects() const { return open_ ? Mix_Playing(-1) : 0; }

// Paused channels still count as playing to the mixer, so playEffect does not hand them to new
// sounds.
void SdlAudioDevice::pauseAll() {
    if (!open_) return;
    Mix_Pause(-1);
    Mix_PauseMusic();
}

void SdlAudioDevice::resumeAll() {
    if (!open_) return;
    Mix_Resume(-1);
    Mix_ResumeMusic();
}

}  // namespace eng
