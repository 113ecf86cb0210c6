#pragma once
#include <string>

namespace eng {

/// What a sound backend does. Paths are resolved files. A device that cannot open audio stays
/// silent and reports false from available().
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual bool available() const = 0;
    virtual void playMusic(const std::string& path, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) = 0;
    virtual void stopEffect(int id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual void pauseAll() = 0;
    virtual void resumeAll() = 0;
};

/// Silence: headless runs and machines without a sound device.
class SilentAudioDevice : public AudioDevice {
public:
    bool available() const override { return false; }
    void playMusic(const std::string&, bool) override {}
    void stopMusic() override {}
    void setMusicVolume(float) override {}
    int playEffect(const std::string&, bool, float, float, float) override { return 0; }
    void stopEffect(int) override {}
    void stopAllEffects() override {}
    void setEffectsVolume(float) override {}
    void pauseAll() override {}
    void resumeAll() override {}
};

}  // namespace eng
