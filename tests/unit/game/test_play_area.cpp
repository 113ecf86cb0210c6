// Play_area on a running director with the fixture levels: timers, touches and the per-frame
// pass as they happen frame by frame, on an asset root whose images are only headers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Director.h"
#include "app/Platform.h"
#include "audio/Audio.h"
#include "base/Log.h"
#include "base/Random.h"
#include "gameplay/Play_area.h"
#include "field/PlayRules.h"
#include "scene/Label.h"
#include "scene/ParticleSystem.h"
#include "scene/Sprite.h"
#include "shell/GameState.h"
#include "shell/StateTable.h"
#include "storage/FileLookup.h"
#include "storage/PreferenceStore.h"

using eng::Vec2;

namespace {

// Matches whole strings only, at whatever position they stand, so a test can look for one sound
// without fixing what else was played.
bool contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

/// A PNG that is only its header: the engine reads sizes from it and never decodes it here.
void writePngHeader(const std::string& path, int w, int h) {
    // The first 24 bytes of a PNG: the signature, the IHDR chunk's length and name, then width and
    // height, high byte first. A width of 640 is written as 0, 0, 2, 128, since 640 = 2 * 256 +
    // 128; the casts keep only the low byte of each shift.
    const unsigned char head[24] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                    uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w),
                                    uint8_t(h >> 24), uint8_t(h >> 16), uint8_t(h >> 8), uint8_t(h)};
    FILE* f = std::fopen(path.c_str(), "wb");
    // In a helper, ASSERT_NE returns from the helper alone: the test is marked as failed but its
    // caller carries on. It also needs a void return type, so this function cannot hand back a
    // result.
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(head, 1, sizeof head, f);
    std::fclose(f);
}

/// An asset root with the fixture levels and images of the sizes the game relies on.
void makeAssetRoot(const std::string& root) {
    namespace fs = std::filesystem;
    // Creates the root itself along the way, since SetUp passes a path that does not exist yet.
    // The directories have to be there before the copy and the fopen calls below.
    fs::create_directories(root + "/images");
    fs::create_directories(root + "/data");
    fs::create_directories(root + "/particles");
    fs::copy_file(std::string(TEST_SOURCE_DIR) + "/fixtures/levels/LevelInfo.plist", root + "/data/LevelInfo.plist");
    // Some tests check positions worked out from these sizes, so changing one here changes their
    // numbers. A 100 wide ROAD_1_1.png puts its guide dots at x = 50, an 84 x 82 ROAD_2 image puts
    // its one dot at (42, 41), and a 275 high runway has its middle at 137.5.
    struct { const char* name; int w, h; } sized[] = {
        {"ROAD_1.png", 160, 275}, {"ROAD_3.png", 160, 275}, {"ROAD_1_1.png", 100, 275}, {"ROAD_3_1.png", 80, 275},
        {"ROAD_2.png", 84, 82},   {"ROAD_2_1.png", 84, 82}, {"Road_Hint_1.png", 90, 90}, {"Road_Hint_2.png", 90, 90},
        {"Road_Hint_2_1.png", 90, 90}, {"Road_Hint_3.png", 90, 90}, {"DOT.png", 40, 40}, {"COIN.png", 50, 50},
        {"Coin_play.png", 60, 60}, {"Coin_play_Back.png", 60, 60}, {"Cloud.png", 200, 120},
        {"PAUSE_BUTTON.png", 80, 80}, {"Ad_Size.png", 640, 100}};
    for (auto& s : sized) writePngHeader(root + "/images/" + s.name, s.w, s.h);
    for (int bg = 1; bg <= 10; ++bg) writePngHeader(root + "/images/View_" + std::to_string(bg) + "_Bg.png", 640, 1136);
    // Writes 18 * 2 * 3 = 108 files: for each number a plane and its shadow, both as a plain image
    // and with the endings _1 and _2.
    for (int m = 1; m <= 18; ++m) {
        for (const char* kind : {"Use_Plane_", "Use_Plane_Sadow_"}) {
            writePngHeader(root + "/images/" + kind + std::to_string(m) + ".png", 90, 90);
            writePngHeader(root + "/images/" + kind + std::to_string(m) + "_1.png", 90, 90);
            writePngHeader(root + "/images/" + kind + std::to_string(m) + "_2.png", 90, 90);
        }
    }
    // A particle file reduced to two keys: at most 20 particles, for half a second. The landing
    // and crash tests expect their bursts to be active, so the files have to exist and parse.
    for (const char* p : {"YellowBlast.plist", "Bomb_Blast_Particle.plist"}) {
        FILE* f = std::fopen((root + "/particles/" + p).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>maxParticles</key>"
                   "<integer>20</integer><key>duration</key><real>0.5</real></dict></plist>", f);
        std::fclose(f);
    }
}

// Gives each test its own temporary asset root and preference file, and a director with nothing
// left on it. A test calls start() to build a level, then moves time on with frames() or
// seconds(); between those calls nothing flies and no timer runs, so a test can set up planes and
// touches at an exact frame.
class PlayAreaTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::setEcho(false);
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/vantaro-play-XXXXXX";
        dir_ = mkdtemp(pattern);
        makeAssetRoot(dir_ + "/assets");
        eng::FileLookup::instance().setRoot(dir_ + "/assets");
        eng::Director::instance().textures().clear();  // sizes come from this root's images
        eng::PreferenceStore::instance().open(dir_ + "/preferences.json");
        // A fixed seed makes random choices repeat from run to run. The test that expects all
        // three plane kinds among thirteen planes leans on this.
        eng::Random::seed(7);
        resetGameState();
        // Set after resetGameState(), so these values hold whatever the reset writes.
        Shop_Hint_Int[1] = 1;
        Shop_Hint_Int[2] = 7;
        Shop_Hint_Int[3] = 13;
        auto& d = eng::Director::instance();
        d.reset();
        d.startLoop();
        // Called for its side effect: sounds and log lines left by an earlier test are thrown away
        // here, as several tests compare the exact list of effects or count log lines.
        eng::Audio::instance().takeEffects();
        eng::Log::takeLines();
    }
    void TearDown() override {
        eng::Director::instance().reset();
        eng::Director::instance().tick(0);
        eng::Director::instance().textures().clear();  // leave no image sizes of this root behind
        // With an error code, remove_all reports a failure instead of throwing, so a leftover
        // directory cannot fail a test that has passed.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // Builds a level and makes it the running scene. Which_Level has to be set first, because
    // createScene() takes no argument. The tick of zero length lets the director take up the scene
    // without using any time, so a test's clock starts at 0. The result is null if the scene's
    // first child is not a Play_area. To start a second level in one test, reset the director
    // first, as the tests below do.
    Play_area* start(int level) {
        Which_Level = level;
        eng::Scene* scene = Play_area::createScene();
        eng::Director::instance().runWithScene(scene);
        eng::Director::instance().tick(0);
        area = dynamic_cast<Play_area*>(scene->children().at(0));
        return area;
    }
    // Advances in steps of 1/60 s, so 60 calls make one second and a test can name the exact frame
    // on which something must happen.
    void frames(int n) { for (int i = 0; i < n; ++i) eng::Director::instance().tick(1.0f / 60); }
    // Adding 0.5 before the cut to int rounds to the nearest frame: 0.25 s gives 15 frames, and
    // 0.6 s gives 36 even if the product falls slightly short.
    void seconds(double s) { frames(int(s * 60 + 0.5)); }

    // Touches in world points.
    void down(Vec2 p) { auto px = eng::Director::instance().worldToPixel(p); eng::Director::instance().touchBegan(0, px.x, px.y); }
    // The director takes touches in pixels, hence the conversion. All three helpers use touch id
    // 0, so they describe one finger, and none of them runs a frame: several moves in a row reach
    // the field while the planes stand still.
    void move(Vec2 p) { auto px = eng::Director::instance().worldToPixel(p); eng::Director::instance().touchMoved(0, px.x, px.y); }
    void up(Vec2 p) { auto px = eng::Director::instance().worldToPixel(p); eng::Director::instance().touchEnded(0, px.x, px.y); }

    /// Puts plane n at p, at rest, facing `rotation`, with no path.
    void place(int n, Vec2 p, float rotation = 0) {
        // Stops the running motion first, as it would otherwise carry the plane on from its new
        // place. The path index goes back to 0 together with the path, so it cannot point into the
        // old one, and refresh() brings the sprites into line for tests that read them at once.
        // Kind, state and entry stay as they were. The next frame gives a free plane an automatic
        // path chosen by its rotation, so "at rest" lasts only until then.
        field::Plane& plane = area->field().plane(n);
        plane.body->stopAll();
        plane.body->position = p;
        plane.body->rotation = rotation;
        plane.path.clear();
        plane.pathIndex = 0;
        area->refresh();
    }

    // takeLines() empties the log, so the lines are gathered in lines_ and counted there. The
    // result is therefore the total since the start of the test, not since the last call: a second
    // call that still returns 1 shows that the line was not logged again.
    int loggedCount(const std::string& line) {
        for (const auto& l : eng::Log::takeLines()) lines_.push_back(l);
        return int(std::count(lines_.begin(), lines_.end(), line));
    }

    // Points into the running scene, which the fixture does not delete. Null until start(), and
    // replaced by each further start().
    Play_area* area = nullptr;
    std::string dir_;
    std::vector<std::string> lines_;
};

}  // namespace

// For T = 5 planes the timer runs once at 1 s and then five more times, so six planes are counted
// as spawned. The steps of 119 frames and then 1 pin each run to its exact frame: plane 3 appears
// on frame 60 + 2 * 120 = 300, at 5 s.
TEST_F(PlayAreaTest, FivePlanesFirstAtOneSecondThenTwoSecondsApartAndTheSixthStaysOut) {
    start(1);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->levelStatus(), play::LevelStatus::Ok);
    frames(59);
    EXPECT_EQ(area->field().spawnedCount(), 0);
    frames(1);
    EXPECT_EQ(area->field().spawnedCount(), 1) << "first plane at 1 s";
    for (int n = 2; n <= 6; ++n) {
        frames(119);
        EXPECT_EQ(area->field().spawnedCount(), n - 1) << "plane " << n << " not before " << 1 + 2 * (n - 1) << " s";
        frames(1);
        EXPECT_EQ(area->field().spawnedCount(), n) << "plane " << n << " at " << 1 + 2 * (n - 1) << " s";
    }
    // The sixth plane is counted but stays where it was put, so its position now and ten seconds
    // later must be equal.
    const Vec2 parked = area->planeSprite(6)->position();
    seconds(10);
    EXPECT_EQ(area->field().spawnedCount(), 6) << "the timer ran T = 5 times after the first plane";
    EXPECT_EQ(area->planeSprite(6)->position(), parked) << "a plane numbered above T never moves";
    EXPECT_EQ(area->planeSprite(6)->name(), "First");
    for (int n = 1; n <= 6; ++n) EXPECT_EQ(area->planeSprite(n)->tag(), 1) << "one runway: kind 1 only";
}

// The first plane still comes at 1 s; only the gap is longer. After 60 frames, 179 more bring
// nothing and the next one, frame 240, brings plane 2 at 4 s.
TEST_F(PlayAreaTest, TenPlanesComeThreeSecondsApart) {
    start(3);
    seconds(1);
    EXPECT_EQ(area->field().spawnedCount(), 1);
    frames(179);
    EXPECT_EQ(area->field().spawnedCount(), 1);
    frames(1);
    EXPECT_EQ(area->field().spawnedCount(), 2);
}

TEST_F(PlayAreaTest, TheFourthLandingOfTwelveRestartsTheSpawnerForNineRuns) {
    start(2);
    seconds(7);  // planes at 1, 3, 5, 7 s
    ASSERT_EQ(area->field().spawnedCount(), 4);
    std::vector<int> kinds;
    // Lands a plane without flying the approach: in the Landing state an empty path means the
    // plane has arrived, so move_ball() completes the landing at once. Both have to be set before
    // that call.
    auto land = [&](int n) {
        area->field().plane(n).state = field::PlaneState::Landing;
        area->field().plane(n).path.clear();
        area->field().move_ball(n);
        area->refresh();
    };
    for (int n = 1; n <= 3; ++n) land(n);
    EXPECT_EQ(area->landedCount(), 3);
    EXPECT_EQ(area->field().spawnWave(), 1);
    seconds(1);  // t = 8: the first timer would run on at 9 s
    land(4);
    EXPECT_EQ(area->field().spawnWave(), 2);
    EXPECT_EQ(area->counterLabel->string(), "4 / 12");
    frames(60);  // t = 9: the old timer's run is gone
    EXPECT_EQ(area->field().spawnedCount(), 4);
    frames(60);  // t = 10: first run of the new timer
    EXPECT_EQ(area->field().spawnedCount(), 5);
    // The new timer starts at 8 s and runs every two seconds from 10 s, so its ninth run falls at
    // 10 + 8 * 2 = 26 s. With the four planes of the first timer that makes 13.
    seconds(16);  // t = 26: the ninth run
    EXPECT_EQ(area->field().spawnedCount(), 13);
    seconds(6);
    EXPECT_EQ(area->field().spawnedCount(), 13) << "9 runs, no more";
    // Indexed by kind, 1 to 3, with slot 0 unused. The range is asserted before the write so that
    // a wrong tag cannot write outside the array.
    bool seen[4] = {};
    for (int n = 1; n <= 13; ++n) {
        int k = area->planeSprite(n)->tag();
        ASSERT_TRUE(k >= 1 && k <= 3);
        seen[k] = true;
    }
    EXPECT_TRUE(seen[1] && seen[2] && seen[3]) << "three runways: all three kinds come";
}

// Flies 18 cases: three kinds, three leg lengths and two frame rates. Short legs end in the middle
// of a frame, so any time dropped at the end of a leg would add up and show as a plane that is too
// slow.
TEST_F(PlayAreaTest, PlanesFlyAtExactlyTheirKindsSpeedWhateverTheLegsAndTheFrameRate) {
    start(4);
    seconds(1);
    ASSERT_EQ(area->field().spawnedCount(), 1);
    for (int kind = 1; kind <= 3; ++kind) {
        for (float leg : {1.0f, 3.0f, 200.0f}) {
            for (int fps : {60, 30}) {
                const Vec2 from{40, 300};
                place(1, from, 90);
                area->field().plane(1).kind = kind;
                area->field().plane(1).state = field::PlaneState::Free;
                area->field().plane(1).previousPoint = from;
                // Makes the path long enough for the two seconds measured: legs of 200 give points
                // 0 to 4, so 800 units, and legs of 1 give 601 units. A plane that ran out of path
                // would no longer be flying straight along x.
                for (int i = 0; i <= int(600 / leg) + 1; ++i) area->field().plane(1).path.push_back(from + Vec2{leg * float(i), 0});
                area->field().move_ball(1);
                const int n = fps * 2;
                for (int f = 0; f < n; ++f) eng::Director::instance().tick(1.0f / float(fps));
                // secondsPerUnit() is the time for one unit, so two seconds divided by it is the
                // distance to expect. The tolerance is half a percent of that.
                const double expected = 2.0 / double(play::secondsPerUnit(kind));
                const double flown = double(area->planeSprite(1)->position().x - from.x);
                EXPECT_NEAR(flown, expected, expected * 0.005)
                    << "kind " << kind << ", legs of " << leg << ", " << fps << " frames a second";
                EXPECT_NEAR(area->planeSprite(1)->position().y, from.y, 0.01);
            }
        }
    }
}

// Follows one plane from the first touch to the result popup. The level has a single plane, so its
// landing completes the level and the counter reads "1 / 1".
TEST_F(PlayAreaTest, DrawingOntoTheRunwayTargetLocksThePlaneAndItLands) {
    start(4);
    seconds(1);
    ASSERT_EQ(area->field().spawnedCount(), 1);
    place(1, {320, 900});
    const Vec2 target = area->view().runwayDots[1][0]->position();
    EXPECT_NEAR(target.x, 320, 0.01);
    // The runway is centred on y = 300 and its image is 275 high, so dot 1 at y = 250 lies 112.5
    // above the middle. Scaled by 1.5 that gives 300 + 168.75 = 468.75.
    EXPECT_NEAR(target.y, 300 + 112.5 * 1.5, 0.01) << "guide dot 1 of the 1.5x runway";

    down({320, 900});
    EXPECT_EQ(area->field().selectedPlane(), 1);
    EXPECT_TRUE(area->view().hints[1]->isVisible());
    EXPECT_TRUE(contains(eng::Audio::instance().takeEffects(), "thread in button.mp3"));
    // Drags down in steps of 20 and stops as soon as the plane is no longer Free. The lower limit
    // of 420 lies beyond the target at 468.75, so a plane that fails to lock ends the loop and is
    // caught by the assertion after it.
    for (float y = 880; y >= 420 && area->field().plane(1).state == field::PlaneState::Free; y -= 20) {
        move({320, y});
        frames(1);
    }
    ASSERT_EQ(area->field().plane(1).state, field::PlaneState::Locked);
    EXPECT_EQ(area->field().selectedPlane(), 0);
    EXPECT_EQ(area->planeSprite(1)->color(), (eng::Color3B{150, 150, 150}));
    const auto& path = area->field().plane(1).path;
    ASSERT_GE(path.size(), 16u);
    // The approach: the ten guide dots, top to bottom, in game-layer space.
    EXPECT_NEAR(path[path.size() - 10].y, target.y, 0.01);
    // The last dot, at y = 25 in the image, gives 300 - 112.5 * 1.5 = 131.25, the lower end of the
    // approach.
    EXPECT_NEAR(path.back().y, 300 + (25 - 137.5) * 1.5, 0.01);
    EXPECT_GT(area->view().pen->position().x, 8999) << "the pen is parked";
    // Locking has already ended the selection, so the rest of the same touch must leave the path
    // as it is, though the finger is still down.
    const size_t locked = path.size();
    move({320, 380});
    EXPECT_EQ(area->field().plane(1).path.size(), locked) << "the rest of the drag draws nothing";
    up({320, 380});
    EXPECT_FALSE(area->view().hints[1]->isVisible());

    eng::Audio::instance().takeEffects();
    // The limit of 20 seconds makes a plane that never lands fail the next assertion instead of
    // hanging the test.
    for (int i = 0; i < 20 * 60 && area->field().plane(1).state != field::PlaneState::Landed; ++i) frames(1);
    ASSERT_EQ(area->field().plane(1).state, field::PlaneState::Landed);
    EXPECT_TRUE(contains(eng::Audio::instance().takeEffects(), "vegetable sparkle 3.mp3"));
    EXPECT_EQ(area->landedCount(), 1);
    EXPECT_EQ(area->counterLabel->string(), "1 / 1");
    // A landed plane is shrunk to nothing and moved far off the field, but its sprite still exists
    // and can be read.
    EXPECT_FLOAT_EQ(area->planeSprite(1)->scaleX(), 0);
    EXPECT_GE(area->planeSprite(1)->position().x, 9000);
    EXPECT_TRUE(area->landingBurst->isActive());
    EXPECT_EQ(area->lineLayer(1), nullptr);
    frames(59);
    EXPECT_EQ(loggedCount("View_Complate(1)"), 0);
    frames(1);
    EXPECT_EQ(loggedCount("View_Complate(1)"), 1) << "the completed result 1 s after the last landing";
    EXPECT_TRUE(area->resultPopup.open);
}

TEST_F(PlayAreaTest, TapTurnsThePlaneAndLeavesNoPathAndALockedPlaneCanBeTakenBack) {
    start(8);
    seconds(1);
    place(1, {300, 700});
    down({320, 720});
    // The touch lies 20 to the right of the plane and 20 above it, which is a turn of 45 degrees.
    // No frame has run since the touch, so the turn must happen in the touch handler itself.
    EXPECT_NEAR(area->planeSprite(1)->rotation(), 45, 1e-3) << "turned at once toward the touch";
    EXPECT_NE(area->lineLayer(1), nullptr);
    up({320, 720});
    EXPECT_EQ(area->lineLayer(1), nullptr);
    EXPECT_TRUE(area->field().plane(1).path.empty());
    EXPECT_EQ(area->field().selectedPlane(), 0);
    frames(1);
    EXPECT_EQ(area->field().plane(1).path.size(), 50u) << "the next frame gives it an automatic path";

    // Locked, then picked again: unlocked, white, a fresh line.
    area->field().plane(1).state = field::PlaneState::Locked;
    // refresh() carries the grey over to the sprite. Without it the sprite might be white already,
    // and the check for white after the pick would prove nothing.
    area->field().plane(1).greyed = true;
    area->refresh();
    // Read now, because the frame above has moved the plane away from where place() put it.
    const Vec2 at = area->planeSprite(1)->position();
    down(at);
    EXPECT_EQ(area->field().plane(1).state, field::PlaneState::Free);
    EXPECT_EQ(area->planeSprite(1)->color(), eng::Color3B::white());
    EXPECT_TRUE(area->field().plane(1).path.empty());
    up(at);
}

TEST_F(PlayAreaTest, DotsAreFiftyApartFromThePenTipAndLongPathsStopGrowing) {
    start(8);
    seconds(1);
    place(1, {320, 800});
    down({320, 800});
    eng::Sprite* pen = area->view().pen;
    // Distances are measured from the pen's tip, which lies one scaled pen height above the pen's
    // position. Leaving this out would shift each threshold below.
    const float tipRise = pen->contentSize().height * pen->scaleY();
    // The line layer can be absent, which counts as no dots.
    auto dots = [&] { return area->lineLayer(1) ? area->lineLayer(1)->childCount() : 0; };

    move({320, 800 + tipRise + 50.9f});
    EXPECT_EQ(dots(), 0u) << "under 51 units from the tip: no dot";
    move({320, 800 + tipRise + 51});
    ASSERT_EQ(dots(), 1u) << "51 units: one dot";
    EXPECT_NEAR(area->lineLayer(1)->children()[0]->position().y, 800 + tipRise + 50, 1e-3);
    EXPECT_EQ(area->lineLayer(1)->children()[0]->tag(), 10000);
    const float penY = pen->position().y;
    // From the tip's new place, 120 units hold two steps of 50. The pen moves on by those 100 and
    // the remaining 20 wait for the next move.
    move({320, penY + tipRise + 120});
    EXPECT_EQ(dots(), 3u) << "120 units: two more";
    EXPECT_NEAR(pen->position().y, penY + tipRise + 100, 1e-3);
    EXPECT_EQ(pen->color(), (eng::Color3B{0, 180, 202})) << "the pen takes the runway colour";

    // Without frames in between the plane does not fly, so every move adds one point.
    for (int i = 0; i < 1000; ++i) move({320, penY + (i % 2 ? 1.f : 0.f)});
    // The length is checked before a point is added: a path of 900 still takes one more, a path of
    // 901 takes none. The 1000 moves are enough to run past that limit.
    EXPECT_EQ(area->field().plane(1).path.size(), 901u) << "a path of more than 900 points takes no more";
    up({320, penY});
}

// The planes stand 40 apart with the same rotation, so they fly side by side and the gap stays the
// same. The crash needs two frames: the first turns the warnings on, the second finds the planes
// touching and freezes the field.
TEST_F(PlayAreaTest, TwoPlanesTooCloseInsideTheFieldCrashAndFreezeIt) {
    start(8);
    seconds(3);
    ASSERT_EQ(area->field().spawnedCount(), 2);
    place(1, {300, 600}, 45);
    place(2, {340, 600}, 45);
    eng::Audio::instance().takeEffects();
    frames(1);  // warnings on
    EXPECT_EQ(loggedCount("View_Complate(2)"), 0);
    frames(1);  // markers shown: the crash boxes meet
    EXPECT_TRUE(area->warningSprite(1)->isVisible());
    EXPECT_EQ(loggedCount("View_Complate(2)"), 1);
    EXPECT_TRUE(area->resultPopup.open);
    EXPECT_TRUE(area->crashBurst->isActive());
    EXPECT_TRUE(area->gameLayer->isPaused());
    EXPECT_TRUE(area->planeSprite(1)->isPaused());
    // The frame before, their courses already met: the conflict ping.
    EXPECT_EQ(eng::Audio::instance().takeEffects(), (std::vector<std::string>{"conflict_ping.mp3", "ball_hit_01.mp3"}));
    const Vec2 frozen = area->planeSprite(1)->position();
    // The blast sounds within 0.2 s of the crash, although the game layer is paused by then, so
    // its delay must not depend on that layer.
    seconds(0.2);
    EXPECT_EQ(eng::Audio::instance().takeEffects(), std::vector<std::string>{"bomb blast.mp3"});
    seconds(2);
    EXPECT_EQ(area->planeSprite(1)->position(), frozen);
    EXPECT_EQ(loggedCount("View_Complate(2)"), 1) << "one failure, reported once";
}

// A phone buzzes once, briefly, with a crash; with the sound off it stays quiet.
TEST_F(PlayAreaTest, ACrashBuzzesThePhoneWhenTheSoundIsOn) {
    // Stands in for the phone and records the length of each buzz, so the test sees both how many
    // there were and how long they lasted.
    struct Motor : eng::Platform {
        std::vector<int> buzzes;
        bool openUrl(const std::string&) override { return false; }
        void messageBox(const std::string&, const std::string&) override {}
        void vibrate(int ms) override { buzzes.push_back(ms); }
    };
    for (bool sound : {true, false}) {
        SCOPED_TRACE(sound ? "sound on" : "sound off");
        Motor motor;
        auto& director = eng::Director::instance();
        director.reset();
        director.startLoop();
        eng::Log::takeLines();
        // loggedCount() adds up over the whole test, so without this the second round would count
        // the first round's crash too and find 2.
        lines_.clear();
        eng::Platform* before = director.platform();
        director.setPlatform(&motor);
        isSoundOn = sound;
        start(8);
        seconds(3);
        place(1, {300, 600}, 45);
        place(2, {340, 600}, 45);
        frames(2);
        seconds(1);
        // Motor is a local of the loop body, so the director must let go of it before the round
        // ends. This comes ahead of the assertion because a failed ASSERT returns from the test at
        // once; the sound setting is put back here for the same reason.
        director.setPlatform(before);
        isSoundOn = true;
        ASSERT_EQ(loggedCount("View_Complate(2)"), 1);
        EXPECT_EQ(motor.buzzes, sound ? std::vector<int>{120} : std::vector<int>{});
    }
}

// Checks the two exceptions one after the other with planes only 10 apart. In both, the warnings
// must stay off as well as the crash.
TEST_F(PlayAreaTest, NoCrashOutsideTheFieldOrWhileLanding) {
    start(8);
    seconds(3);
    // Overlapping at the left edge, flying straight down: never inside the field rectangle.
    place(1, {40, 700}, 180);
    place(2, {50, 700}, 180);
    seconds(1);
    EXPECT_EQ(loggedCount("View_Complate(2)"), 0);
    EXPECT_FALSE(area->warningSprite(1)->isVisible());

    // Inside the field, but one of them is landing.
    place(1, {300, 600}, 45);
    place(2, {310, 600}, 45);
    // Set after place(), which leaves the state alone. One landing plane is enough to rule out the
    // pair, so plane 1 shows no warning either.
    area->field().plane(2).state = field::PlaneState::Landing;
    seconds(1);
    EXPECT_EQ(loggedCount("View_Complate(2)"), 0);
    EXPECT_FALSE(area->warningSprite(1)->isVisible());
    EXPECT_FALSE(area->warningSprite(2)->isVisible());
}

TEST_F(PlayAreaTest, WarningFlashesWhileClose) {
    start(8);
    seconds(3);
    // 70 apart: the warning boxes (1.5 x) meet, the crash boxes (0.7 x) do not.
    place(1, {300, 600}, 45);
    place(2, {370, 600}, 45);
    frames(2);
    EXPECT_TRUE(area->warningSprite(1)->isVisible());
    EXPECT_TRUE(area->warningSprite(2)->isVisible());
    seconds(0.5);
    EXPECT_TRUE(area->warningSprite(1)->isVisible()) << "renewed every frame while close";
    // Thirty frames of renewing must leave one running action; a renewal that added to the old one
    // instead of replacing it would pile them up.
    EXPECT_EQ(area->warningSprite(1)->numberOfRunningActions(), 1);
    EXPECT_EQ(loggedCount("View_Complate(2)"), 0);
    // Apart: hidden at once.
    place(2, {300, 1000}, 45);
    frames(1);
    EXPECT_FALSE(area->warningSprite(1)->isVisible());
    EXPECT_FALSE(area->warningSprite(2)->isVisible());
}

TEST_F(PlayAreaTest, CoinFlownThroughIsStoredAtOnceAndCountsOnce) {
    start(8);
    seconds(3);  // the first coin comes at 3 s
    eng::Node* coin = area->gameLayer->getChildByTag(FieldView::kTagCoinFront);
    ASSERT_NE(coin, nullptr);
    ASSERT_NE(area->gameLayer->getChildByTag(FieldView::kTagCoinBack), nullptr);
    // Puts the plane right on the coin so that the very next frame collects it. The coin's back
    // goes at once, while its front stays for the flight to the HUD.
    place(1, coin->position(), 180);
    eng::Audio::instance().takeEffects();
    frames(1);
    EXPECT_EQ(Coin_Total, 1);
    EXPECT_EQ(area->coinsCollected(), 1);
    EXPECT_TRUE(contains(eng::Audio::instance().takeEffects(), "fruit sparkle.mp3"));
    EXPECT_EQ(area->gameLayer->getChildByTag(FieldView::kTagCoinBack), nullptr);
    // Stored and flushed: a fresh read of the file has it.
    std::map<std::string, eng::PreferenceStore::Value> stored;
    std::string text;
    {
        // Reads the file itself and not the store, whose values in memory would look right even if
        // nothing had been written.
        FILE* f = std::fopen((dir_ + "/preferences.json").c_str(), "rb");
        ASSERT_NE(f, nullptr);
        char buf[4096];
        size_t n = std::fread(buf, 1, sizeof buf, f);
        std::fclose(f);
        text.assign(buf, n);
    }
    ASSERT_TRUE(eng::PreferenceStore::parse(text, stored));
    // Has to come before the lookup: operator[] would add an empty entry for a missing key.
    // std::get<int> in turn throws if the value was stored with another type.
    ASSERT_TRUE(stored.count("Coin_Total"));
    EXPECT_EQ(std::get<int>(stored["Coin_Total"]), 1);
    seconds(0.6);
    EXPECT_EQ(Coin_Total, 1) << "one coin per pickup";
    EXPECT_EQ(area->gameLayer->getChildByTag(FieldView::kTagCoinFront), nullptr) << "flown to the HUD and gone";
    EXPECT_EQ(area->coinLabel->string(), "1");
}

TEST_F(PlayAreaTest, PlanesWithoutAPathFlyTheAutomaticTableAndComeBack) {
    start(8);
    seconds(1);
    place(1, {300, 600}, 135);
    frames(1);
    ASSERT_EQ(area->field().plane(1).path.size(), 50u);
    EXPECT_EQ(area->field().plane(1).path[1], Vec2(300, 590)) << "135: straight down";
    // Points are 10 units apart on this course, so point 49 lies at 600 - 49 * 10 = 110. On the
    // diagonal courses below, one step changes x and y by 10 each.
    EXPECT_EQ(area->field().plane(1).path[49], Vec2(300, 110));
    place(1, {300, 600}, 45);
    frames(1);
    EXPECT_EQ(area->field().plane(1).path[1], Vec2(310, 610)) << "45: up and to the right";
    place(1, {300, 600}, 300);
    frames(1);
    EXPECT_EQ(area->field().plane(1).path[1], Vec2(290, 610)) << "300: up and to the left";
    place(1, {300, 600}, 405);
    frames(1);
    EXPECT_EQ(area->field().plane(1).path.size(), 50u) << "beyond a full turn it still flies on";

    // Out past the outer bounds after having been in the field: reset, then turned back.
    place(1, {300, 600}, 45);
    // Marks the plane as having been in the field, which place() does not do. The way back takes
    // two frames: the first clears the path and the name, the second turns the plane and gives it
    // an automatic path.
    area->field().plane(1).entry = field::Entry::Inside;
    area->field().plane(1).path = {{300, 600}, {900, 600}, {950, 600}};
    area->field().plane(1).body->position = {850, 600};
    frames(1);
    EXPECT_EQ(area->planeSprite(1)->name(), "First");
    EXPECT_TRUE(area->field().plane(1).path.empty());
    frames(1);
    const float r = area->planeSprite(1)->rotation();
    EXPECT_TRUE(r >= -140 && r <= -45) << "heading back from the right: " << r;
    ASSERT_EQ(area->field().plane(1).path.size(), 50u);
    EXPECT_EQ(area->field().plane(1).path[1], Vec2(850, 590)) << "right of the screen, upper half: south first";
}

TEST_F(PlayAreaTest, FieldEntryRenamesAndTheLowerNumberedPlaneIsPicked) {
    start(8);
    seconds(3);
    EXPECT_EQ(area->planeSprite(1)->name(), "First");
    place(1, {300, 800}, 180);
    place(2, {300, 800}, 180);
    // The pick must go to plane 1 by its number alone, so both planes have to stay on exactly the
    // same point. The update is switched on again below, as the name changes in the per-frame
    // pass.
    area->unscheduleUpdate();  // keep them where they are for the pick
    down({300, 800});
    EXPECT_EQ(area->field().selectedPlane(), 1);
    up({300, 800});
    area->scheduleUpdate();
    frames(1);
    EXPECT_EQ(area->planeSprite(1)->name(), "Second");
}

TEST_F(PlayAreaTest, RunwayVariantsByBackground) {
    start(6);  // background 7: narrow runways
    EXPECT_EQ(area->view().runways[1]->imageName(), "ROAD_1_1.png");
    EXPECT_EQ(area->view().runwayDots[1][1]->position(), Vec2(50, 250));
    EXPECT_EQ(area->view().runwayDots[3][1]->position(), Vec2(40, 250));
    // The ten dots run down the runway 25 apart, from y = 250 at dot 1 to 250 - 9 * 25 = 25 at dot
    // 10. Index 0 is separate: it is the hidden target that a drawn line has to reach.
    EXPECT_EQ(area->view().runwayDots[3][10]->position(), Vec2(40, 25));
    EXPECT_EQ(area->view().runwayDots[2][1]->position(), Vec2(42, 41));
    EXPECT_EQ(area->view().runwayDots[2][2], nullptr) << "runway 2 has one guide dot";
    EXPECT_FLOAT_EQ(area->view().runways[1]->scaleX(), 1.5f);
    EXPECT_FLOAT_EQ(area->view().hints[1]->scaleX(), 1.0f);
    EXPECT_EQ(area->view().runwayDots[3][1]->color(), (eng::Color3B{252, 0, 39}));
    EXPECT_FALSE(area->view().runwayDots[1][0]->isVisible());
    EXPECT_EQ(area->view().runwayDots[1][0]->tag(), 5000);

    eng::Director::instance().reset();
    start(7);  // background 4: small runways and hints, two slots
    EXPECT_EQ(area->runwayCount(), 2);
    EXPECT_EQ(area->view().runways[1]->imageName(), "ROAD_1.png");
    EXPECT_EQ(area->view().runwayDots[1][1]->position(), Vec2(80, 250));
    EXPECT_FLOAT_EQ(area->view().runways[2]->scaleX(), 1.0f);
    EXPECT_FLOAT_EQ(area->view().hints[2]->scaleX(), 0.6f);
    EXPECT_EQ(area->view().runways[3], nullptr);
    seconds(0.25);
    EXPECT_EQ(area->view().hints[2]->imageName(), "Road_Hint_2_1.png") << "runway 2's hint blinks its two frames";
    EXPECT_NE(area->view().hints[1]->position(), area->field().setup().runways[1].hint.rest) << "the others glide, even hidden";
}

// Goes through three kinds of bad data: an entry that gets repaired, a level number without an
// entry, and no level file at all. In each case start() must still return an area.
TEST_F(PlayAreaTest, BrokenOrMissingLevelsStillBuildAPlayableField) {
    start(5);
    EXPECT_EQ(area->levelStatus(), play::LevelStatus::Repaired);
    EXPECT_EQ(area->planeTotal(), 30);
    EXPECT_EQ(area->runwayCount(), 3);
    EXPECT_NE(area->view().objects[47], nullptr);
    EXPECT_EQ(area->view().objects[48], nullptr);
    seconds(4);
    EXPECT_GE(area->field().spawnedCount(), 2);

    eng::Director::instance().reset();
    start(77);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->levelStatus(), play::LevelStatus::MissingEntry);
    EXPECT_EQ(area->runwayCount(), 1);
    EXPECT_EQ(area->planeTotal(), 1);
    seconds(3);
    // The fallback level has one plane, and the timer again runs once more than that, so two are
    // counted.
    EXPECT_EQ(area->field().spawnedCount(), 2);

    eng::Director::instance().reset();
    // The level file lies under the assets directory, so with the root one step higher it is not
    // found.
    eng::FileLookup::instance().setRoot(dir_);
    start(1);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->levelStatus(), play::LevelStatus::MissingFile);
}

TEST_F(PlayAreaTest, AChangedLevelFileIsReadAgainAtTheNextStart) {
    start(1);
    EXPECT_EQ(area->planeTotal(), 5);
    eng::Director::instance().reset();

    // The same size and, this quickly, the same modification time: only the bytes differ.
    const std::string path = dir_ + "/assets/data/LevelInfo.plist";
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::string text;
    char buf[4096];
    // Reads in blocks until nothing is left, so the file may be longer than the buffer.
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
    std::fclose(f);
    const std::string from = "<key>Plane_Total</key>\n\t\t<integer>5</integer>";
    const size_t at = text.find(from);
    // The pattern includes the line break and tabs of the fixture, so reformatting that file
    // breaks the match. This stops the test there, before replace() gets an invalid position.
    ASSERT_NE(at, std::string::npos);
    text.replace(at, from.size(), "<key>Plane_Total</key>\n\t\t<integer>7</integer>");
    f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    start(1);
    EXPECT_EQ(area->planeTotal(), 7);

    // A file that has become unreadable is not served from memory.
    eng::Director::instance().reset();
    // Opening with "wb" empties the file, so it then holds only the unfinished text below. It
    // exists but cannot be parsed, and the status must be the same as for an absent file, not the
    // seven planes read before.
    f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("<plist><dict><key>", f);
    std::fclose(f);
    start(1);
    EXPECT_EQ(area->levelStatus(), play::LevelStatus::MissingFile);
}
