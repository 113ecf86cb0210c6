#include "audio/Audio.h"

#include <cmath>

#include "base/Log.h"
#include "storage/AssetPacks.h"
#include "storage/FileLookup.h"

namespace eng {

namespace {

// Effects the driver has not collected yet; a desktop run never collects them.
constexpr size_t kMaxRecordedEffects = 1000;

float clampVolume(float v) {
    if (std::isnan(v)) return 0.0f;
    return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
}

}  // namespace

Audio& Audio::instance() {
    static Audio audio;
    return audio;
}

void Audio::setDevice(AudioDevice* device) {
    device_ = device;
    if (!device_) return;
    // A device that arrives late (or is swapped) starts with the volumes already chosen and
    // the music the game started meanwhile; effects already over are not replayed.
    device_->setMusicVolume(musicVolume_);
    device_->setEffectsVolume(effectsVolume_);
    if (music_) {
        if (auto path = FileLookup::instance().resolve(*music_)) device_->playMusic(*path, musicLoop_);
    }
    if (paused_) device_->pauseAll();
}

void Audio::playMusic(const std::string& name, bool loop) {
    // The name is what the game asked for, whether or not the file exists.
    music_ = name;
    musicLoop_ = loop;
    // Packs still on their way may bring it: that is no missing file yet.
    auto& files = FileLookup::instance();
    auto path = files.packs() && !files.packs()->ready("*") ? files.resolve(name) : files.find(name, "sound");
    musicMissing_ = !path;
    if (!path) {
        if (device_) device_->stopMusic();
        return;
    }
    if (device_) device_->playMusic(*path, loop);
}

void Audio::filesArrived() {
    if (!music_ || !musicMissing_) return;
    auto path = FileLookup::instance().resolve(*music_);
    if (!path) return;
    musicMissing_ = false;
    if (!device_) return;
    device_->playMusic(*path, musicLoop_);
    if (paused_) device_->pauseAll();
}

void Audio::stopMusic() {
    music_.reset();
    musicMissing_ = false;
    if (device_) device_->stopMusic();
}

int Audio::playEffect(const std::string& name, bool loop, float pitch, float pan, float gain) {
    if (effects_.size() >= kMaxRecordedEffects) effects_.erase(effects_.begin());
    effects_.push_back(name);
    auto path = FileLookup::instance().find(name, "sound");
    if (!path || !device_) return 0;
    return device_->playEffect(*path, loop, pitch, pan, gain);
}

void Audio::stopEffect(int id) {
    if (device_ && id != 0) device_->stopEffect(id);
}

void Audio::stopAllEffects() {
    if (device_) device_->stopAllEffects();
}

void Audio::setMusicVolume(float v) {
    musicVolume_ = clampVolume(v);
    if (device_) device_->setMusicVolume(musicVolume_);
}

void Audio::setEffectsVolume(float v) {
    effectsVolume_ = clampVolume(v);
    if (device_) device_->setEffectsVolume(effectsVolume_);
}

void Audio::pauseAll() {
    paused_ = true;
    if (device_) device_->pauseAll();
}

void Audio::resumeAll() {
    paused_ = false;
    if (device_) device_->resumeAll();
}

std::vector<std::string> Audio::takeEffects() {
    std::vector<std::string> out;
    out.swap(effects_);
    return out;
}

}  // namespace eng
