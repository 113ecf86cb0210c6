// The daily wheel: the sector table and the spin steps as plain rules, then whole spins of the
// real screen on a running director with a chosen starting speed.
#include <algorithm>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "app/Director.h"
#include "audio/Audio.h"
#include "base/Log.h"
#include "base/Random.h"
#include "economy/Daily_Coin.h"
#include "economy/SpinRules.h"
#include "scene/Scene.h"

namespace {

TEST(SpinRules, RestingAngleToSectorAndCoins) {
    // Pairs of angles either side of each border. A sector takes its upper border: whole degrees 1
    // to 45 are sector 1 and 46 to 90 sector 2, while 316 to 359 and 0 itself are sector 8. So
    // 45.9 drops to 45 and stays in sector 1, 1275 is three turns and 195, sector 5, and -45 wraps
    // to 315, sector 7.
    struct { float rotation; int segment; int coins; } cases[] = {
        {0, 8, 12},     {1, 1, 10},     {45, 1, 10},    {45.9f, 1, 10}, {46, 2, 6},    {90, 2, 6},
        {91, 3, 4},     {135, 3, 4},    {136, 4, 2},    {180, 4, 2},    {181, 5, 20},  {225, 5, 20},
        {226, 6, 18},   {270, 6, 18},   {271, 7, 15},   {315, 7, 15},   {316, 8, 12},  {359.9f, 8, 12},
        // Whole turns count modulo 360; the fraction of a degree is dropped first.
        {360, 8, 12},   {405, 1, 10},   {406, 2, 6},    {1275, 5, 20},  {1326, 6, 18}, {2415, 6, 18},
        {-45, 7, 15},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(spin::segmentOf(c.rotation), c.segment) << c.rotation;
        EXPECT_EQ(spin::coinsForRotation(c.rotation), c.coins) << c.rotation;
    }
}

TEST(SpinRules, PrizeIndexAndSnap) {
    for (int k = 1; k <= 8; ++k) {
        // Prizes are numbered against the sectors: sector 1 has prize 8 and sector 8 has prize 1.
        EXPECT_EQ(spin::prizeIndexOf(k), 9 - k);
        // The snap lands inside the sector it belongs to.
        EXPECT_EQ(spin::segmentOf(spin::snapAngleOf(k)), k);
    }
    // Snap angles lie 45 degrees apart near the middle of each sector: 22 for the first, and 22 +
    // 7 * 45 = 337 for the eighth.
    EXPECT_EQ(spin::snapAngleOf(1), 22);
    EXPECT_EQ(spin::snapAngleOf(8), 337);
    // Prize indexes run from 1 to 8; anything outside pays nothing.
    EXPECT_EQ(spin::coinsOf(0), 0);
    EXPECT_EQ(spin::coinsOf(9), 0);
    EXPECT_EQ(spin::coinsOf(-1), 0);
    EXPECT_EQ(spin::coinsOf(10), 0);
}

TEST(SpinRules, StepsTickOnlyAboveFiftyAndUnlatched) {
    // A step turns the wheel by its speed in degrees and then takes one off the speed. At speed 0
    // the spin is finished and nothing turns. The latch silences the tick but leaves the turn and
    // the slowing as they are.
    struct { int speed; bool latched; bool finished, tick; float turn; int after; } cases[] = {
        {70, false, false, true, 70, 69}, {70, true, false, false, 70, 69}, {51, false, false, true, 51, 50},
        {50, false, false, false, 50, 49}, {1, false, false, false, 1, 0},  {0, false, true, false, 0, 0},
    };
    for (const auto& c : cases) {
        const spin::Step s = spin::stepOf(c.speed, c.latched);
        EXPECT_EQ(s.finished, c.finished) << c.speed;
        EXPECT_EQ(s.tick, c.tick) << c.speed << " latched " << c.latched;
        EXPECT_EQ(s.turnBy, c.turn) << c.speed;
        EXPECT_EQ(s.speedAfter, c.after) << c.speed;
    }
    // The whole turn is the sum of all speeds down to 1: 50 * 51 / 2 = 1275 and 51 * 52 / 2 =
    // 1326. The starting angle is added without wrapping at 360.
    EXPECT_EQ(spin::restingRotation(0, 50), 1275);
    EXPECT_EQ(spin::restingRotation(247, 51), 247 + 1326);
}

TEST(SpinRules, StepsAddUpToTheRestingAngle) {
    for (int speed = spin::kMinSpeed; speed <= spin::kMaxSpeed; ++speed) {
        float angle = 0;
        int s = speed, steps = 0;
        // The latch affects only the sound, so passing false throughout does not change the angle.
        // Speed falls by one a step, hence as many steps as the starting speed.
        for (spin::Step step = spin::stepOf(s, false); !step.finished; step = spin::stepOf(s, false)) {
            angle += step.turnBy;
            s = step.speedAfter;
            ++steps;
        }
        EXPECT_EQ(steps, speed);
        // The terms are small whole numbers, which a float holds exactly, so the sum can be
        // compared without a tolerance.
        EXPECT_EQ(angle, spin::restingRotation(0, speed));
    }
}

TEST(SpinRules, AStoredCountdownIsReadBackOrRestartedWhenItCannotBeRight) {
    constexpr int64_t now = 1798000000000, hour = 3600000, day = 24 * hour;
    // Both ends of the signed 64-bit range. They parse as numbers, unlike the twenty-digit end
    // below, so they have to be refused for their size.
    const std::string max = "9223372036854775807", min = "-9223372036854775808";
    struct {
        const char* what;
        std::string length, end;
        bool mended;
        int64_t wantLength, wantEnd;
    } cases[] = {
        {"no countdown", "", "", false, 0, 0},
        {"stopped", "0", "0", false, 0, 0},
        {"running", "3600000", std::to_string(now + 1800000), false, hour, now + 1800000},
        {"ended while closed", "3600000", std::to_string(now - 60000), false, hour, now - 60000},
        {"paused long ago", "1200000", "1700000000000", false, 1200000, 1700000000000},
        // A clock set back by up to a day still lengthens a running countdown.
        {"clock set back a day", "3600000", std::to_string(now + hour + day), false, hour, now + hour + day},
        {"a millisecond more", "3600000", std::to_string(now + hour + day + 1), true, hour, now + hour},
        {"ends in 2100", "3600000", "4102444800000", true, hour, now + hour},
        {"ends at the 64-bit limit", "3600000", max, true, hour, now + hour},
        {"two hours, ends in 2100", "7200000", "4102444800000", true, 2 * hour, now + 2 * hour},
        {"no length, ends in 2100", "0", "4102444800000", true, hour, now + hour},
        {"length at the 64-bit limit", max, max, true, hour, now + hour},
        {"length of a year", "31536000000", std::to_string(now + 1000), true, hour, now + hour},
        {"negative length", "-3600000", std::to_string(now + 1800000), true, hour, now + hour},
        {"length at the 64-bit low", min, "0", true, hour, now + hour},
        {"negative end", "3600000", "-1", true, hour, now + hour},
        {"end at the 64-bit low", "3600000", min, true, hour, now + hour},
        {"length not a number", "soon", std::to_string(now + 1800000), true, hour, now + hour},
        {"end not a number", "3600000", "12:00", true, hour, now + hour},
        {"end beyond 64 bits", "3600000", "99999999999999999999", true, hour, now + hour},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const spin::StoredCountdown got = spin::readCountdown(c.length, c.end, now);
        EXPECT_EQ(got.mended, c.mended);
        // A reason is given exactly when something was mended.
        EXPECT_EQ(got.mended, !got.why.empty());
        EXPECT_EQ(got.length, c.wantLength);
        EXPECT_EQ(got.end, c.wantEnd);
    }
}

/// The wheel screen running on the director, its spins started with a chosen speed.
class WheelSpin : public GameFixture {
protected:
    // The spin is enabled before the screen is opened, because the screen is built from these
    // globals.
    void SetUp() override {
        GameFixture::SetUp();
        eng::Log::setEcho(false);
        isSpinEnable = true;
        avalableNoOfChanceToViewVideoForSpin = 7;
        openWheel();
    }
    /// A new visit: the wheel starts at 0 degrees.
    void openWheel() {
        eng::Scene* scene = Daily_Coin::createScene();
        eng::Director::instance().runWithScene(scene);
        // The cast is unchecked and relies on createScene() putting the wheel first among the
        // scene's children. The pointer is renewed on each visit so that tests drive the running
        // screen.
        wheel = static_cast<Daily_Coin*>(scene->children().front());
        seconds(0.1);
        // Drops the sounds of the opening, so that ticks() counts only those of the spin.
        eng::Audio::instance().takeEffects();
    }
    void seconds(double s) {
        for (int i = 0, n = int(s * 60 + 0.5); i < n; ++i) {
            // Whole milliseconds, so the clock gains 16 a frame, or 960 over 60 frames. It moves
            // before the tick, so the code run by the tick sees the new time.
            now += 1000 / 60;
            eng::Director::instance().tick(1.0f / 60);
        }
    }
    /// Seeds the shared engine so that the next spin draws this speed.
    static void seedFor(int speed) {
        // Tries seeds until the first draw gives the wanted speed, then seeds again because the
        // trial used that draw up. Nothing else may draw between this call and spinWheel().
        for (uint32_t s = 1; s < 100000; ++s) {
            eng::Random::seed(s);
            if (eng::Random::range(spin::kMinSpeed, spin::kMaxSpeed) != speed) continue;
            eng::Random::seed(s);
            return;
        }
        // This ends only the helper, not the test that called it.
        FAIL() << "no seed draws " << speed;
    }
    // Taking the effects empties the list, so each call counts the ticks since the last one.
    int ticks() {
        auto effects = eng::Audio::instance().takeEffects();
        return int(std::count(effects.begin(), effects.end(), "bottlesound.mp3"));
    }

    Daily_Coin* wheel = nullptr;
};

TEST_F(WheelSpin, SpeedFiftyIsSilentAndFiftyOneTicksOnce) {
    // From 0 degrees, speed 50 rests at 1275, which is 195 and pays 20. Speed 51 rests at 1326,
    // which is 246 and pays 18.
    struct { int speed; int ticks; int coins; } cases[] = {{50, 0, 20}, {51, 1, 18}};
    int total = 0;
    for (const auto& c : cases) {
        seedFor(c.speed);
        ASSERT_TRUE(wheel->isSpinReady());
        wheel->spinWheel();
        EXPECT_EQ(wheel->spinSpeed(), c.speed - 1);  // the first step runs at once
        // One step runs every 0.1 s, so the wait is the length of the spin with 0.2 s to spare:
        // 5.2 s for speed 50.
        seconds(c.speed * 0.1 + 0.2);
        EXPECT_EQ(ticks(), c.ticks) << c.speed;
        EXPECT_EQ(wheel->lastPrize(), c.coins) << c.speed;
        total += c.coins;
        EXPECT_EQ(Coin_Total, total);
        EXPECT_FALSE(isSpinEnable);
        // The spin used up the permission, so it is given back. A new visit puts the wheel back at
        // 0, without which the second case would start from the snapped angle.
        isSpinEnable = true;
        openWheel();
    }
    // Reads the file again, so the total must have been saved and not just held in memory.
    reopenStore();
    EXPECT_EQ(store().getInt("Coin_Total"), 20 + 18);
}

TEST_F(WheelSpin, FastSpinTicksOnlyInItsFastPart) {
    seedFor(70);
    wheel->spinWheel();
    int early = 0;
    // Speeds 70..51 take the first 2 s.
    seconds(2.0);
    early = ticks();
    seconds(5.5);
    // Speeds 70 to 51 are 20 steps, so 20 ticks at most; the latch may silence some of them. The
    // other 50 steps take 5 s and make no sound.
    EXPECT_GE(early, 7);
    EXPECT_LE(early, 20);
    EXPECT_EQ(ticks(), 0);
    // 70 * 71 / 2 = 2485: 325 modulo 360, sector 8.
    EXPECT_EQ(wheel->lastPrize(), 12);
}

TEST_F(WheelSpin, SecondSpinStartsFromTheSnappedAngle) {
    seedFor(50);
    wheel->spinWheel();
    seconds(5.5);
    ASSERT_EQ(wheel->lastPrize(), 20);  // rests at 195, snapped to 202
    isSpinEnable = true;
    // Shows the wheel again on the same screen; openWheel() would put it back to 0, and the same
    // speed would then pay 20 once more.
    wheel->showSpinWheel(true);
    seedFor(50);
    wheel->spinWheel();
    seconds(5.5);
    // 202 + 1275 = 1477: 37 modulo 360, sector 1.
    EXPECT_EQ(wheel->lastPrize(), 10);
}

}  // namespace
