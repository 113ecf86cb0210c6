/*
 * Passes music and effect calls to a page-side audio object through small JavaScript bridges. The
 * constructor tries to start that object once, and the result decides whether later playback calls
 * reach it or do nothing. Effect ids are chosen on this side and handed to the page, which uses
 * the same number to stop the sound again.
 */
#include "WebAudioDevice.h"

#include <emscripten/emscripten.h>

#include <cstdlib>

namespace eng {

namespace {

EM_JS(int, webAudioInit, (), { return VantaroAudio.init() ? 1 : 0; });
EM_JS(void, webAudioPlayMusic, (const char* path, int loop), { VantaroAudio.playMusic(UTF8ToString(path), !!loop); });
EM_JS(void, webAudioStopMusic, (), { VantaroAudio.stopMusic(); });
EM_JS(void, webAudioSetMusicVolume, (float v), { VantaroAudio.setMusicVolume(v); });
EM_JS(int, webAudioPlayEffect, (int id, const char* path, int loop, float pitch, float pan, float gain), {
    return VantaroAudio.playEffect(id, UTF8ToString(path), !!loop, pitch, pan, gain) ? 1 : 0;
});
EM_JS(void, webAudioStopEffect, (int id), { VantaroAudio.stopEffect(id); });
EM_JS(void, webAudioStopAllEffects, (), { VantaroAudio.stopAllEffects(); });
EM_JS(void, webAudioSetEffectsVolume, (float v), { VantaroAudio.setEffectsVolume(v); });
EM_JS(void, webAudioPauseAll, (), { VantaroAudio.pauseAll(); });
EM_JS(void, webAudioResumeAll, (), { VantaroAudio.resumeAll(); });
// The string is copied into the C heap, and the caller has to free it.
EM_JS(char*, webAudioState, (), { return allocateUTF8(VantaroAudio.state()); });

}  // namespace

WebAudioDevice::WebAudioDevice() : available_(webAudioInit() != 0) {}

void WebAudioDevice::playMusic(const std::string& path, bool loop) {
    if (available_) webAudioPlayMusic(path.c_str(), loop ? 1 : 0);
}

void WebAudioDevice::stopMusic() {
    if (available_) webAudioStopMusic();
}

void WebAudioDevice::setMusicVolume(float volume) {
    if (available_) webAudioSetMusicVolume(volume);
}

int WebAudioDevice::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    if (!available_) return 0;
    // Ids start at 1, because 0 tells the caller that nothing was started. A number is used up
    // even when the page then refuses the effect.
    int id = nextId_++;
    if (nextId_ <= 0) nextId_ = 1;
    return webAudioPlayEffect(id, path.c_str(), loop ? 1 : 0, pitch, pan, gain) ? id : 0;
}

void WebAudioDevice::stopEffect(int id) {
    // Filters out the 0 that playEffect returns on failure, so callers may pass its result on
    // unchecked.
    if (available_ && id > 0) webAudioStopEffect(id);
}

void WebAudioDevice::stopAllEffects() {
    if (available_) webAudioStopAllEffects();
}

void WebAudioDevice::setEffectsVolume(float volume) {
    if (available_) webAudioSetEffectsVolume(volume);
}

void WebAudioDevice::pauseAll() {
    if (available_) webAudioPauseAll();
}

void WebAudioDevice::resumeAll() {
    if (available_) webAudioResumeAll();
}

std::string WebAudioDevice::contextState() {
    char* s = webAudioState();
    std::string out = s ? s : "none";
    std::free(s);
    return out;
}

}  // namespace eng
