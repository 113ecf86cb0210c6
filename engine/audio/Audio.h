#pragma once
#include <optional>
#include <string>
#include <vector>

#include "audio/AudioDevice.h"

namespace eng {

/// The game's sound interface: bare names go through the file lookup; what was asked is
/// recorded for the driver's `audio` command (also when the file is missing, which logs once and
/// plays nothing). Volumes are clamped to 0..1.
class Audio {
public:
    static Audio& instance();
    /// Not owned; null = silence. A device that arrives late (opened while the first frames
    /// show) takes over the volumes, the music playing and the pause.
    void setDevice(AudioDevice* device);

    void playMusic(const std::string& name, bool loop = true);
    void stopMusic();
    int playEffect(const std::string& name, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                   float gain = 1.0f);
    void stopEffect(int id);
    void stopAllEffects();
    void setMusicVolume(float v);
    void setEffectsVolume(float v);
    float musicVolume() const { return musicVolume_; }
    float effectsVolume() const { return effectsVolume_; }
    void pauseAll();
    void resumeAll();
    /// More of the asset root has arrived (a backend that loads it in parts): music asked for
    /// while its file was not there yet starts now.
    void filesArrived();

    /// Effects started since the last call.
    std::vector<std::string> takeEffects();
    const std::optional<std::string>& currentMusic() const { return music_; }

private:
    AudioDevice* device_ = nullptr;
    float musicVolume_ = 1.0f, effectsVolume_ = 1.0f;
    std::optional<std::string> music_;
    bool musicLoop_ = true, musicMissing_ = false;
    bool paused_ = false;
    std::vector<std::string> effects_;
};

}  // namespace eng
