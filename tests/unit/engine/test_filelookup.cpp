// File lookup (aliases, search paths, staying inside the asset root) and the audio facade on it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "audio/Audio.h"
#include "base/Log.h"
#include "scene/ParticleSystem.h"
#include "storage/FileLookup.h"

using eng::FileLookup;
namespace fs = std::filesystem;

namespace {

// An output stream does not create folders, so they are made first. The unnamed stream closes at
// the end of its statement, so the file is complete when put() returns.
void put(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

int countMentions(const std::vector<std::string>& lines, const std::string& text) {
    int n = 0;
    // Each line adds 0 or 1, so this counts lines holding the text and not occurrences of it.
    for (const auto& l : lines) n += l.find(text) != std::string::npos;
    return n;
}

// Two names share one font, two targets lie outside the root, and one target inside it does not
// exist.
const char* kAliases = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>Fredoka One.ttf</key><string>fonts/Real-Font.ttf</string>
  <key>Arial Rounded MT Bold</key><string>fonts/Real-Font.ttf</string>
  <key>Sneaky.png</key><string>../outside.txt</string>
  <key>Absolute.png</key><string>/etc/hostname</string>
  <key>Gone.png</key><string>images/not-there.png</string>
</dict></plist>)";

// <tmp>/outside.txt beside an asset root <tmp>/assets.
class FileLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = tmp.file("assets");
        // A real file, so a refused name in the tests cannot be mistaken for one that simply is
        // not there.
        put(tmp.file("outside.txt"), "secret");
        put(root + "/images/Plane_1.png", "png");
        // The same name in two folders, with different text, shows which search path won.
        put(root + "/images/Shared.txt", "from images");
        put(root + "/sounds/Shared.txt", "from sounds");
        put(root + "/sounds/Crash.mp3", "mp3");
        put(root + "/fonts/Real-Font.ttf", "ttf");
        put(root + "/data/LevelInfo.plist", "<plist/>");
        put(root + "/Top.txt", "top");
        put(root + "/images/Gone.png", "the plain name");
        put(root + "/aliases.plist", kAliases);
        eng::Log::takeLines();
        // Comes after the files are written because setting the root loads aliases.plist.
        lookup.setRoot(root);
    }
    // Declared first and so destroyed last: the folder outlives the lookup that points into it.
    TempDir tmp;
    std::string root;
    FileLookup lookup;
};

TEST_F(FileLookupTest, BareNamesResolveThroughAliasesAndSearchPaths) {
    struct Case {
        const char* name;
        const char* expected;  // relative to the root; nullptr = not found
    };
    const Case cases[] = {
        {"Plane_1.png", "images/Plane_1.png"},
        {"Crash.mp3", "sounds/Crash.mp3"},
        {"LevelInfo.plist", "data/LevelInfo.plist"},
        {"Top.txt", "Top.txt"},
        {"Shared.txt", "images/Shared.txt"},  // search paths are tried in order
        {"images/Plane_1.png", "images/Plane_1.png"},
        {"Fredoka One.ttf", "fonts/Real-Font.ttf"},
        {"Arial Rounded MT Bold", "fonts/Real-Font.ttf"},
        {"Gone.png", "images/Gone.png"},  // alias target missing: the search paths still apply
        {"Missing.png", nullptr},
        {"images", nullptr},  // folders are not files
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto got = lookup.resolve(c.name);
        if (!c.expected) {
            // The message reads the value only when the check fails, which is when there is one.
            EXPECT_FALSE(got.has_value()) << *got;
            continue;
        }
        ASSERT_TRUE(got.has_value());
        // Compares the files themselves and not the spelling of their paths.
        EXPECT_TRUE(fs::equivalent(*got, root + "/" + c.expected)) << *got;
    }
    EXPECT_EQ(lookup.readAll("Fredoka One.ttf").value_or(""), "ttf");
}

TEST_F(FileLookupTest, NamesNeverLeaveTheRoot) {
    // The second name enters images, climbs back to the root and then above it, so checking only
    // for a leading ".." would not catch it. The last two go out through the alias table.
    const char* names[] = {"../outside.txt", "images/../../outside.txt", "./../outside.txt", "Sneaky.png",
                           "Absolute.png"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(lookup.resolve(name).has_value());
        EXPECT_FALSE(lookup.readAll(name).has_value());
    }
    std::vector<std::string> lines = eng::Log::takeLines();
    // The two escaping alias entries were refused when the table was loaded.
    lookup.setRoot(root);
    lines = eng::Log::takeLines();
    // Sneaky.png and Absolute.png. Gone.png is not counted, because its missing target is still
    // inside the root.
    EXPECT_EQ(countMentions(lines, "leaves the asset root"), 2);
    // A path inside the root that only looks odd still works.
    EXPECT_TRUE(lookup.resolve("images/./Plane_1.png").has_value());
    // An absolute path is the caller's explicit choice and is taken as given.
    EXPECT_EQ(lookup.readAll(tmp.file("outside.txt")).value_or(""), "secret");
    // Search paths cannot point outside either.
    lookup.setSearchPaths({"../", "sounds"});
    // The file does exist one folder up, so only the refusal of "../" keeps it from being found.
    EXPECT_FALSE(lookup.resolve("outside.txt").has_value());
    // With images no longer among the search paths, the copy in sounds is now the first match.
    EXPECT_EQ(lookup.readAll("Shared.txt").value_or(""), "from sounds");
}

TEST_F(FileLookupTest, ParticleFilesCannotNameTexturesOutsideTheAssets) {
    // The texture name goes into the XML unescaped, so it must hold no markup characters.
    auto particles = [](const std::string& texture) {
        return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>texture</key><string>" + texture +
               "</string><key>maxParticles</key><integer>10</integer></dict></plist>";
    };
    // The lookup takes absolute paths as given, so a name read from a particle file needs a check
    // of its own.
    put(root + "/particles/abs.plist", particles(tmp.file("outside.txt")));
    put(root + "/particles/up.plist", particles("../outside.txt"));
    put(root + "/particles/fine.plist", particles("Plane_1.png"));
    // create() is handed only a name, so the shared lookup has to be pointed at the test's root
    // instead of the fixture's own.
    auto& files = FileLookup::instance();
    files.setRoot(root);
    // Emptied after the root is set, so the lines about refused aliases stay out of the count.
    eng::Log::takeLines();
    for (const char* name : {"abs.plist", "up.plist"}) {
        SCOPED_TRACE(name);
        eng::ParticleSystem* p = eng::ParticleSystem::create(name);
        EXPECT_EQ(p->config().texture, "");
        EXPECT_EQ(p->config().maxParticles, 10);  // the effect itself still plays
    }
    EXPECT_EQ(countMentions(eng::Log::takeLines(), "is not a name under the assets: refused"), 2);
    EXPECT_EQ(eng::ParticleSystem::create("fine.plist")->config().texture, "Plane_1.png");
    // No director frame runs in this test, so the pool is drained by hand.
    eng::Object::drainPool();
    EXPECT_FALSE(FileLookup::isAssetName("/etc/hostname"));
    EXPECT_TRUE(FileLookup::isAssetName("images/Plane_1.png"));
    // The shared lookup outlives this test and must not keep a root that is about to be deleted.
    files.setRoot("");
}

TEST_F(FileLookupTest, AMissingNameIsLoggedOnce) {
    eng::Log::takeLines();
    EXPECT_FALSE(lookup.readAll("Nope.plist").has_value());
    EXPECT_FALSE(lookup.readAll("Nope.plist").has_value());
    // Asking through another method and with another description still adds no second line, as the
    // name alone decides.
    EXPECT_FALSE(lookup.find("Nope.plist", "level file").has_value());
    EXPECT_FALSE(lookup.find("Other.png", "image").has_value());
    EXPECT_FALSE(lookup.resolve("Quiet.png").has_value());  // resolve() itself never logs
    std::vector<std::string> lines = eng::Log::takeLines();
    EXPECT_EQ(countMentions(lines, "'Nope.plist'"), 1);
    EXPECT_EQ(countMentions(lines, "missing image 'Other.png'"), 1);
    EXPECT_EQ(countMentions(lines, "Quiet.png"), 0);
    EXPECT_EQ(lines.size(), 2u);
}

TEST_F(FileLookupTest, BrokenAliasTableStillLeavesSearchPaths) {
    // The text ends after a key, with no value and with open tags, so it cannot be read as a
    // table.
    put(root + "/aliases.plist", "<plist><dict><key>Fredoka One.ttf</key>");
    eng::Log::takeLines();
    lookup.setRoot(root);
    EXPECT_EQ(countMentions(eng::Log::takeLines(), "alias table"), 1);
    // SetUp() had loaded a good table with this alias. Setting the root again drops those entries
    // even though the new table fails.
    EXPECT_FALSE(lookup.resolve("Fredoka One.ttf").has_value());
    EXPECT_TRUE(lookup.resolve("Plane_1.png").has_value());
    lookup.addAlias("Fredoka One.ttf", "fonts/Real-Font.ttf");
    EXPECT_TRUE(lookup.resolve("Fredoka One.ttf").has_value());
}

TEST_F(FileLookupTest, DataDirIsCreated) {
    lookup.setDataDir(tmp.file("data/dir/deep"));
    EXPECT_TRUE(fs::is_directory(tmp.file("data/dir/deep")));
    EXPECT_EQ(lookup.dataDir(), tmp.file("data/dir/deep"));
}

// Records what reaches the sound backend.
class RecordingDevice : public eng::AudioDevice {
public:
    bool available() const override { return true; }
    void playMusic(const std::string& path, bool loop) override { calls.push_back("music " + path + (loop ? " loop" : "")); }
    void stopMusic() override { calls.push_back("stopMusic"); }
    // Volumes are kept apart from the call list, so attaching a device does not disturb the
    // expected calls.
    void setMusicVolume(float v) override { musicVolume = v; }
    int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override {
        calls.push_back("effect " + path + (loop ? " loop" : "") + " " + std::to_string(pitch) + " " +
                        std::to_string(pan) + " " + std::to_string(gain));
        // Ids start at 1, which keeps 0 free as the answer when nothing was played.
        return ++lastId;
    }
    void stopEffect(int id) override { calls.push_back("stopEffect " + std::to_string(id)); }
    void stopAllEffects() override { calls.push_back("stopAllEffects"); }
    void setEffectsVolume(float v) override { effectsVolume = v; }
    void pauseAll() override { calls.push_back("pauseAll"); }
    void resumeAll() override { calls.push_back("resumeAll"); }

    std::vector<std::string> calls;
    // Starts outside the 0 to 1 range, so a volume that was never sent would show.
    float musicVolume = -1, effectsVolume = -1;
    int lastId = 0;
};

class AudioTest : public FileLookupTest {
protected:
    void SetUp() override {
        FileLookupTest::SetUp();
        savedRoot = FileLookup::instance().root();
        FileLookup::instance().setRoot(root);
        // The facade is shared, so state left by an earlier test is cleared here, with no device
        // attached to record the clearing.
        audio.setDevice(nullptr);
        audio.stopMusic();
        audio.resumeAll();
        audio.takeEffects();
        audio.setMusicVolume(1);
        audio.setEffectsVolume(1);
    }
    void TearDown() override {
        // The recorder is a member of this fixture, so the shared facade must let go of it before
        // it is destroyed.
        audio.setDevice(nullptr);
        audio.stopMusic();
        audio.takeEffects();
        FileLookup::instance().setRoot(savedRoot);
    }
    eng::Audio& audio = eng::Audio::instance();
    RecordingDevice device;
    std::string savedRoot;
};

TEST_F(AudioTest, EffectsAndMusicReachTheDeviceByPath) {
    audio.setMusicVolume(0.6f);
    audio.setDevice(&device);
    EXPECT_FLOAT_EQ(device.musicVolume, 0.6f);  // a new device gets the chosen volumes
    EXPECT_FLOAT_EQ(device.effectsVolume, 1.0f);

    int id = audio.playEffect("Crash.mp3");
    // The id the device handed out is passed back unchanged, and stopEffect() later sends the same
    // one.
    EXPECT_EQ(id, 1);
    audio.playEffect("Crash.mp3", true, 1.0f, 0.0f, 0.5f);
    audio.stopEffect(id);
    audio.playMusic("Crash.mp3");
    EXPECT_EQ(audio.currentMusic().value_or(""), "Crash.mp3");
    audio.stopMusic();
    EXPECT_FALSE(audio.currentMusic().has_value());
    audio.pauseAll();
    audio.resumeAll();
    audio.stopAllEffects();

    const std::string path = *FileLookup::instance().resolve("Crash.mp3");
    // to_string() prints six decimals, which fixes the number text. The music entry says loop
    // although the call gave no loop argument: looping is the default.
    std::vector<std::string> expected{
        "effect " + path + " 1.000000 0.000000 1.000000",
        "effect " + path + " loop 1.000000 0.000000 0.500000",
        "stopEffect 1",
        "music " + path + " loop",
        "stopMusic",
        "pauseAll",
        "resumeAll",
        "stopAllEffects",
    };
    EXPECT_EQ(device.calls, expected);
    // The record holds the names the game asked for, not the resolved paths, and taking it empties
    // it.
    EXPECT_EQ(audio.takeEffects(), (std::vector<std::string>{"Crash.mp3", "Crash.mp3"}));
    EXPECT_TRUE(audio.takeEffects().empty());
}

TEST_F(AudioTest, MissingSoundsPlayNothingAndLogOnce) {
    audio.setDevice(&device);
    eng::Log::takeLines();
    EXPECT_EQ(audio.playEffect("NoSuch.mp3"), 0);
    EXPECT_EQ(audio.playEffect("NoSuch.mp3"), 0);
    audio.playMusic("NoMusic.mp3");
    EXPECT_EQ(countMentions(eng::Log::takeLines(), "NoSuch.mp3"), 1);
    // Nothing was played; what the game asked for is still on record.
    for (const auto& c : device.calls) EXPECT_EQ(c.find("effect"), std::string::npos) << c;
    EXPECT_EQ(audio.takeEffects(), (std::vector<std::string>{"NoSuch.mp3", "NoSuch.mp3"}));
    EXPECT_EQ(audio.currentMusic().value_or(""), "NoMusic.mp3");
}

TEST_F(AudioTest, VolumesAreKeptAndClamped) {
    audio.setDevice(&device);
    struct Case {
        float in, kept;
    };
    // NaN fails every ordered comparison, so a plain minimum and maximum could let it through.
    // Here it must become 0.
    for (Case c : {Case{0.6f, 0.6f}, Case{0.0f, 0.0f}, Case{1.5f, 1.0f}, Case{-2.0f, 0.0f}, Case{NAN, 0.0f}}) {
        audio.setMusicVolume(c.in);
        audio.setEffectsVolume(c.in);
        EXPECT_FLOAT_EQ(audio.musicVolume(), c.kept);
        EXPECT_FLOAT_EQ(audio.effectsVolume(), c.kept);
        EXPECT_FLOAT_EQ(device.musicVolume, c.kept);
        EXPECT_FLOAT_EQ(device.effectsVolume, c.kept);
    }
    // Without a device the facade still keeps its state and plays nothing.
    audio.setDevice(nullptr);
    audio.setMusicVolume(0.3f);
    EXPECT_EQ(audio.playEffect("Crash.mp3"), 0);
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.3f);
}

}  // namespace

TEST_F(AudioTest, ADeviceThatOpensLateTakesOverTheMusicAndThePause) {
    // The window opens its sound device after the first frame: the splash has started its music.
    audio.playMusic("Crash.mp3", false);
    // With no device attached, the pause can only be remembered and passed on later.
    audio.pauseAll();
    audio.setDevice(&device);
    const std::string path = *FileLookup::instance().resolve("Crash.mp3");
    // The music must come before the pause, or it would start to sound on a paused device. There
    // is no loop in the text because playMusic() was given false.
    EXPECT_EQ(device.calls, (std::vector<std::string>{"music " + path, "pauseAll"}));
    audio.setDevice(nullptr);
    audio.resumeAll();
    audio.stopMusic();
    RecordingDevice later;
    audio.setDevice(&later);
    // The volumes a new device receives are not entered in its call list, so the list can be
    // empty.
    EXPECT_TRUE(later.calls.empty()) << "nothing playing, nothing paused";
}
