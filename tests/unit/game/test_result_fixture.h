/*
 * Runs a real play area under a test's control, without a window, real adverts or real time. SetUp
 * builds a temporary asset folder, points file lookup and the preference store at it, resets the
 * game's globals and installs the desktop kits. A test then calls start, which must come before
 * any helper that uses area, and moves the game on with frames, seconds, land or landPlanes.
 * Director, store, clock and game globals are shared by the whole process, so TearDown resets the
 * director and gives the clock back.
 */
#pragma once
// A Play_area of the fixture levels on a running director, with the popup images at the sizes
// the game is drawn with (headers only: sizes are read, nothing is decoded), a fresh store and a
// wall clock the test moves.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "../engine/TempDir.h"
#include "World.h"
#include "desktop/DesktopKits.h"
#include "desktop/Overlay.h"
#include "platform/AdConfig.h"
#include "platform/AdNetwork.h"
#include "app/Director.h"
#include "audio/Audio.h"
#include "base/Clock.h"
#include "base/Log.h"
#include "base/Random.h"
#include "gameplay/Play_area.h"
#include "scene/Label.h"
#include "scene/Sprite.h"
#include "launch/AppDelegate.h"
#include "shell/GameState.h"
#include "shell/StateTable.h"
#include "storage/FileLookup.h"
#include "storage/PreferenceStore.h"

// Writes just the start of a PNG, up to its width and height, high byte first: a width of 560
// becomes 0, 0, 2, 48. Code that reads further for pixels would find none.
inline void writeImageHeader(const std::string& path, int w, int h) {
    const unsigned char head[24] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                    uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w),
                                    uint8_t(h >> 24), uint8_t(h >> 16), uint8_t(h >> 8), uint8_t(h)};
    FILE* f = std::fopen(path.c_str(), "wb");
    // A failed assertion returns from this helper alone; the SetUp that called it carries on with
    // the next image.
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(head, 1, sizeof head, f);
    std::fclose(f);
}

// Some tests call SetUp and TearDown again inside their own loops, so both must stand being
// repeated on one fixture object.
class ResultFixture : public ::testing::Test {
protected:
    static constexpr int64_t kEpoch = 1798000000000;

    void SetUp() override {
        namespace fs = std::filesystem;
        eng::Log::setEcho(false);
        now = kEpoch;
        // The source reads now through this at every query, so changing now is enough to move the
        // wall clock.
        eng::WallClock::setSource([this] { return now; });
        const std::string root = dir.file("assets");
        fs::create_directories(root + "/images");
        fs::create_directories(root + "/data");
        // Overwriting matters when SetUp runs a second time in the same folder: the plist is
        // already there and a plain copy would throw.
        fs::copy_file(std::string(TEST_SOURCE_DIR) + "/fixtures/levels/LevelInfo.plist", root + "/data/LevelInfo.plist",
                      fs::copy_options::overwrite_existing);
        struct { const char* name; int w, h; } images[] = {
            {"ROAD_1.png", 160, 275}, {"ROAD_2.png", 84, 82}, {"ROAD_3.png", 160, 275}, {"DOT.png", 40, 40},
            {"Road_Hint_1.png", 90, 90}, {"Road_Hint_2.png", 90, 90}, {"Road_Hint_3.png", 90, 90},
            {"PAUSE_BUTTON.png", 86, 86}, {"View_Popup.png", 560, 720}, {"Poup_Rounded.png", 116, 116},
            {"Line_Poup.png", 440, 10}, {"View_Btn_1.png", 156, 126}, {"View_Btn_2.png", 124, 114},
            {"View_Btn_3.png", 124, 114}, {"View_Btn_4.png", 200, 100}, {"View_Btn_5.png", 200, 100},
            {"Play_Popup.png", 470, 620}, {"Poup_Btn_1.png", 310, 88}, {"Poup_Btn_2.png", 310, 88},
            {"Poup_Btn_3.png", 310, 88}, {"Poup_Btn_3_1.png", 310, 88}, {"Poup_Btn_4.png", 310, 88},
            {"watch_reword_Popup.png", 500, 480}, {"Watch_Close_Btn.png", 184, 80}, {"Watch_Now_Btn.png", 200, 80}};
        for (auto& i : images) writeImageHeader(root + "/images/" + i.name, i.w, i.h);
        // The same three numbers go into Shop_Hint_Int below, so each plane chosen there has an
        // image.
        for (int m : {1, 7, 13}) writeImageHeader(root + "/images/Use_Plane_" + std::to_string(m) + ".png", 90, 90);
        eng::FileLookup::instance().setRoot(root);
        eng::FileLookup::instance().setDataDir(dir.path());
        // A repeated SetUp opens the same file, so values stored by an earlier pass can still be
        // there; tests that loop set the keys they depend on.
        store().open(dir.file("preferences.json"));
        // A fixed seed makes random choices repeat from run to run.
        eng::Random::seed(3);

        resetGameState();
        // Set after the reset, so that nothing it does to these globals can win over the test's
        // values.
        screenSize = {640, 1136};
        Shop_Hint_Int[1] = 1;
        Shop_Hint_Int[2] = 7;
        Shop_Hint_Int[3] = 13;
        auto& d = eng::Director::instance();
        d.reset();
        d.startLoop();
        // The desktop stand-ins in a fresh outside world; no ad-configuration server.
        kits::World::instance().reset();
        kits::desktop::Overlay::clear();
        kits::AdMob::install(kits::desktop::makeAdMob());
        kits::UnityAds::install(kits::desktop::makeUnityAds());
        kits::HostActivity::install(kits::desktop::makeHostActivity());
        AdConfig::setServerUrl("");
        // No advert covers the screen (and takes its touches) unless a test asks for one.
        kits::World::instance().setFill("*", "*", false);
        intertialAdSequence = {"UNITY"};
        rewardAdSequence = {"UNITY"};
        AdNetwork::getInstance()->rewardAdResult = 0;
        // The results are dropped on purpose: calls, effects and log lines gathered during SetUp
        // must not show up in what a test takes later.
        kits::World::instance().takeCalls();
        eng::Audio::instance().takeEffects();
        eng::Log::takeLines();
    }

    void TearDown() override {
        kits::desktop::Overlay::clear();
        eng::Director::instance().reset();
        eng::Director::instance().tick(0);
        // The source captured this fixture, so it has to go before the fixture is destroyed.
        eng::WallClock::setSource(nullptr);
        store().open("");
    }

    eng::PreferenceStore& store() { return eng::PreferenceStore::instance(); }

    Play_area* start(int level) {
        // createScene takes no argument; the level reaches the play area through this global, so
        // it must be set first.
        Which_Level = level;
        eng::Scene* scene = Play_area::createScene();
        eng::Director::instance().runWithScene(scene);
        // A tick of zero lets the director take up the scene without any game time passing.
        eng::Director::instance().tick(0);
        area = dynamic_cast<Play_area*>(scene->children().at(0));
        return area;
    }

    /// The play area on top once pending scene changes apply, if that scene is one.
    Play_area* runningArea() {
        // Gives null when there is no scene, when it is empty, or when its first child is
        // something else.
        eng::Scene* s = eng::Director::instance().upcomingScene();
        if (!s || s->children().empty()) return nullptr;
        return dynamic_cast<Play_area*>(s->children().at(0));
    }
    std::string runningClass() {
        eng::Scene* s = eng::Director::instance().upcomingScene();
        if (!s) return "";
        for (eng::Node* c : s->children())
            if (!c->className().empty()) return c->className();
        return "";
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            // Whole-number division makes this 16 ms, so 60 frames move the wall clock 960 ms
            // while the director counts a full second.
            now += 1000 / 60;
            eng::Director::instance().tick(1.0f / 60);
        }
    }
    // Adding 0.5 rounds to the nearest frame: 0.33 s is 19.8 frames and runs 20, not 19.
    void seconds(double s) { frames(int(s * 60 + 0.5)); }

    /// Lands plane n at once: the end of a landing run.
    void land(int n) {
        field::Plane& p = area->field().plane(n);
        p.state = field::PlaneState::Landing;
        // With no path left to follow, the landing plane has nothing more to fly and move_ball
        // finishes it in one step.
        p.path.clear();
        p.pathIndex = 0;
        area->field().move_ball(n);
        area->refresh();
    }
    /// Lands planes as the spawner brings them, until `count` are down.
    void landPlanes(int count) {
        // At most 600 rounds of 6 frames, a minute of game time, so a spawner that stops cannot
        // hang the test.
        for (int guard = 0; area->landedCount() < count && guard < 600; ++guard) {
            // Plane numbers start at 1. Both counts are read again at each step, so landing stops
            // exactly at count.
            for (int n = 1; n <= area->field().spawnedCount() && area->landedCount() < count; ++n)
                if (area->field().plane(n).state != field::PlaneState::Landed) land(n);
            // No frame runs after the last landing, so a test can time the wait for the result
            // from that moment.
            if (area->landedCount() < count) frames(6);
        }
        ASSERT_EQ(area->landedCount(), count);
    }

    // Touches in world points, through the director as the device sends them.
    void tap(eng::Vec2 p) {
        auto& d = eng::Director::instance();
        eng::Vec2 px = d.worldToPixel(p);
        d.touchBegan(0, px.x, px.y);
        // The press gets a tick of its own before the release, as on a device, and no time passes.
        d.tick(0);
        d.touchEnded(0, px.x, px.y);
    }
    void back() {
        eng::Director::instance().keyEvent(eng::KeyCode::Back, true);
        eng::Director::instance().keyEvent(eng::KeyCode::Back, false);
    }
    /// World centre of a popup button.
    static eng::Vec2 centre(eng::Node* n) {
        eng::Rect r = n->worldBoundingBox();
        return {r.midX(), r.midY()};
    }

    TempDir dir;
    int64_t now = kEpoch;
    AppDelegate app;  // the sound setters of the pause popup
    // Not owned: the scene holds it, so it must not be used once that scene is gone.
    Play_area* area = nullptr;
};
