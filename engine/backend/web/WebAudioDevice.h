#pragma once
#include "audio/AudioDevice.h"

namespace eng {

/// Music and effects through the browser's Web Audio (js/audio.js). Sound starts with the
/// player's first touch, click or key, as browsers require; until then music waits and effects
/// are dropped. Without Web Audio the device stays silent and available() is false.
class WebAudioDevice : public AudioDevice {
public:
    WebAudioDevice();
    bool available() const override { return available_; }
    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void setMusicVolume(float volume) override;
    int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(int id) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    void pauseAll() override;
    void resumeAll() override;

    /// The Web Audio context's state: "running", "suspended", "closed", or "none".
    static std::string contextState();

private:
    bool available_ = false;
    int nextId_ = 1;
};

}  // namespace eng
