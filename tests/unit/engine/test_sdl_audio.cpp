// SDL_mixer through the disk audio driver: what the game plays reaches the mix file.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "base/Log.h"
#include "sdl/SdlAudioDevice.h"

namespace fs = std::filesystem;

namespace {

// A mono 16-bit WAV of a sine tone.
void writeTone(const std::string& path, double seconds, int hz = 660) {
    const int rate = 22050;
    // 0.3 seconds become 6615 samples, or 13230 bytes of sound data.
    const int n = int(seconds * rate);
    std::vector<int16_t> samples(static_cast<size_t>(n));
    // The peak of 12000 is well inside the 16-bit range and far above the 3000 that the audible
    // test asks for, even after the volume is lowered.
    for (int i = 0; i < n; ++i) samples[size_t(i)] = int16_t(12000 * std::sin(2 * M_PI * hz * i / rate));
    std::ofstream f(path, std::ios::binary);
    // Integers go out in the host's byte order, which matches the WAV format on a little-endian
    // machine.
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    // The RIFF size counts everything after its own field: 36 bytes of header plus two per sample,
    // 13266 for the 0.3 second tone.
    f.write("RIFF", 4); u32(36 + uint32_t(n) * 2); f.write("WAVEfmt ", 8);
    // Format fields in order: chunk length 16, PCM, one channel, sample rate, bytes per second,
    // bytes per sample frame, bits per sample.
    u32(16); u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
    f.write("data", 4); u32(uint32_t(n) * 2);
    f.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(n) * 2);
}

// Loudest sample of the 16-bit mix the disk driver wrote.
int peak(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    int best = 0;
    // Stops before an odd last byte; a missing or empty file yields 0.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        int16_t s;
        std::memcpy(&s, &bytes[i], 2);
        // Widening to int first keeps the magnitude of -32768 representable.
        best = std::max(best, std::abs(int(s)));
    }
    return best;
}

// Gives each test its own folder with a short tone, and points SDL at the disk driver so that the
// mix ends up in a file the test can measure. The environment has to be set before a device is
// built, as SDL reads it when audio opens.
class SdlAudio : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("vantaro-audio-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        // The space in the name is deliberate input: paths with spaces must load too.
        tone = (dir / "tap button.wav").string();
        writeTone(tone, 0.3);
        mix = (dir / "mix.raw").string();
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", mix.c_str(), 1);
    }
    void TearDown() override {
        // The environment belongs to the whole process, so later tests would inherit the disk
        // driver otherwise.
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        fs::remove_all(dir);
    }
    // The disk driver consumes the mix in real time.
    static void let(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    fs::path dir;
    std::string tone, mix;
};

TEST_F(SdlAudio, AnEffectMakesSoundAndVolumeZeroKeepsItSilent) {
    {
        // The inner scope destroys the device before its mix is read and before the next device
        // opens the same file.
        eng::SdlAudioDevice audio;
        ASSERT_TRUE(audio.available());
        audio.setEffectsVolume(0);
        // A muted effect still counts as started and gets a positive id.
        EXPECT_GT(audio.playEffect(tone, false, 1, 0, 1), 0);
        let(250);
        audio.stopAllEffects();
    }
    EXPECT_LT(peak(mix), 16) << "a muted effect reached the mix";

    {
        eng::SdlAudioDevice audio;
        ASSERT_TRUE(audio.available());
        audio.setEffectsVolume(0.6f);
        int id = audio.playEffect(tone, false, 1, 0, 1);
        EXPECT_GT(id, 0);
        EXPECT_EQ(audio.playingEffects(), 1);
        // The same file again reuses its decoded sound.
        int second = audio.playEffect(tone, false, 1, 0.5f, 1);
        EXPECT_NE(second, id);
        EXPECT_EQ(audio.cachedEffects(), 1u);
        // Shorter than the 300 ms tone, so the stops below meet effects that have not run out by
        // themselves.
        let(250);
        audio.stopEffect(id);
        audio.stopEffect(second);
        let(20);
        EXPECT_EQ(audio.playingEffects(), 0);
    }
    EXPECT_GT(peak(mix), 3000);
}

TEST_F(SdlAudio, LoopedMusicKeepsPlayingPastItsEnd) {
    const std::string music = (dir / "bg_music.wav").string();
    writeTone(music, 0.1, 440);
    eng::SdlAudioDevice audio;
    ASSERT_TRUE(audio.available());
    audio.setMusicVolume(0.6f);
    audio.playMusic(music, true);
    // 350 ms is more than three lengths of the 0.1 second tone, so only looping can keep it
    // playing.
    let(350);
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.pauseAll();
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.resumeAll();
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.stopMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.playMusic(music, false);
    EXPECT_TRUE(audio.isMusicPlaying());
    // Polls for up to about 3 seconds and leaves as soon as the music ends, which spares the test
    // a fixed wait.
    for (int i = 0; i < 300 && audio.isMusicPlaying(); ++i) let(10);
    EXPECT_FALSE(audio.isMusicPlaying()) << "music without a loop ends";
}

TEST_F(SdlAudio, BrokenFilesAndAMissingDeviceAreSilentAndSafe) {
    {
        eng::SdlAudioDevice audio;
        ASSERT_TRUE(audio.available());
        const std::string junk = (dir / "junk.mp3").string();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // it is played.
        std::ofstream(junk) << "not audio";
        EXPECT_EQ(audio.playEffect(junk, false, 1, 0, 1), 0);
        EXPECT_EQ(audio.playEffect((dir / "absent.wav").string(), false, 1, 0, 1), 0);
        audio.playMusic(junk, true);
        EXPECT_FALSE(audio.isMusicPlaying());
    }
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // Drops earlier messages, such as any from the broken files, so that the count below covers
    // the device's construction alone.
    eng::Log::takeLines();
    eng::SdlAudioDevice silent;
    EXPECT_FALSE(silent.available());
    auto lines = eng::Log::takeLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no audio device"), std::string::npos) << lines[0];
    EXPECT_EQ(silent.playEffect(tone, true, 1, 0, 1), 0);
    silent.playMusic(tone, true);
    silent.setMusicVolume(1);
    silent.setEffectsVolume(1);
    silent.pauseAll();
    silent.resumeAll();
    silent.stopAllEffects();
    EXPECT_FALSE(silent.isMusicPlaying());
    EXPECT_TRUE(eng::Log::takeLines().empty()) << "a silent device logs once";
}

}  // namespace
