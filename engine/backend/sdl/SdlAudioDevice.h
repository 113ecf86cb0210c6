#pragma once
#include <map>
#include <string>
#include <vector>

#include "audio/AudioDevice.h"

typedef struct _Mix_Music Mix_Music;
struct Mix_Chunk;

namespace eng {

/// Music and effects through SDL_mixer. Without a usable audio device it stays silent: one log
/// line, available() false, every call a no-op.
class SdlAudioDevice : public AudioDevice {
public:
    SdlAudioDevice();
    ~SdlAudioDevice() override;

    bool available() const override { return open_; }
    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void setMusicVolume(float volume) override;
    int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(int id) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    void pauseAll() override;
    void resumeAll() override;

    size_t cachedEffects() const { return chunks_.size(); }
    bool isMusicPlaying() const;
    /// Effects playing now.
    int playingEffects() const;

private:
    Mix_Chunk* chunk(const std::string& path);
    void applyChannelVolume(int channel);

    bool open_ = false;
    bool ownsSubsystem_ = false;
    Mix_Music* music_ = nullptr;
    std::string musicPath_;
    float musicVolume_ = 1, effectsVolume_ = 1;
    std::map<std::string, Mix_Chunk*> chunks_;
    struct Channel { int id = 0; float gain = 1; };
    std::vector<Channel> channels_;
    int nextId_ = 1;
};

}  // namespace eng
