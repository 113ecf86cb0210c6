/*
 * Drives the spin countdown of CommanBridge with a clock, now, that the tests move by hand.
 * Starting, pausing, resuming, adding and stopping work through three globals: a running flag, the
 * remaining time and the end moment. The last two are also stored as text. nextSpinSeconds holds
 * milliseconds despite its name, and while the timer is paused it is the value that a resume
 * counts from.
 */
#include <string>

#include "GameFixture.h"
#include "platform/CommanBridge.h"

namespace {

// In milliseconds, the unit of the clock and of both timer values.
constexpr int64_t kMinute = 60000;

class SpinTimer : public GameFixture {
protected:
    CommanBridge* bridge() { return CommanBridge::getInstance(); }
    std::string storedText(const char* key) { return store().getString(key); }
    // Compares the stored texts with the globals in memory, so a call that changes one side
    // without the other fails here.
    void expectStored() {
        EXPECT_EQ(storedText("nextSpinSeconds"), std::to_string(nextSpinSeconds));
        EXPECT_EQ(storedText("nextSpinTime"), std::to_string(nextSpinTime));
    }
};

TEST_F(SpinTimer, CountdownText) {
    // Parts of a second are cut off, not rounded: 999 ms is still 0 seconds. The cut goes towards
    // zero for negative times as well, so -1500 ms shows as -01.
    struct { long ms; const char* text; } cases[] = {
        {0, "00:00:00"},          {999, "00:00:00"},        {59999, "00:00:59"},
        {3599000, "00:59:59"},    {3600000, "01:00:00"},    {360000000, "100:00:00"},
        {86400000 + 61000, "24:01:01"},  // hours do not wrap at a day
        {-1500, "00:00:-01"},
    };
    for (auto& c : cases) EXPECT_EQ(bridge()->getSecondsToHoures(c.ms), c.text) << c.ms;
}

TEST_F(SpinTimer, HoursToMillisecondsAsA32BitProduct) {
    EXPECT_EQ(bridge()->getHoursToMilisecond(0), 0);
    EXPECT_EQ(bridge()->getHoursToMilisecond(1), 3600000);
    // 596 is the last whole number of hours whose milliseconds fit a signed 32-bit integer:
    // 2,145,600,000 against a limit of 2,147,483,647. One hour more would pass it.
    EXPECT_EQ(bridge()->getHoursToMilisecond(596), int64_t(596) * 3600000);
    EXPECT_EQ(bridge()->getCurrentTime(), now);
}

TEST_F(SpinTimer, StartRunsForTheHoursAndStoresBothValuesAsText) {
    bridge()->startSpinTimer(1);
    EXPECT_TRUE(isSpinTimerStart);
    EXPECT_EQ(nextSpinSeconds, 3600000);
    EXPECT_EQ(nextSpinTime, now + 3600000);
    // Reaches the disk as the same 64-bit number.
    reopenStore();
    EXPECT_EQ(storedText("nextSpinSeconds"), "3600000");
    EXPECT_EQ(storedText("nextSpinTime"), std::to_string(kEpoch + 3600000));
}

// Pausing a timer that was not started must not even create the keys. In the second half, the
// first pause leaves 40 minutes; a second pause that computed again 10 minutes later would cut
// them to 30.
TEST_F(SpinTimer, PauseOfAStoppedOrPausedTimerDoesNothing) {
    bridge()->pauseSpinTimer();
    EXPECT_FALSE(store().has("nextSpinSeconds"));
    EXPECT_FALSE(store().has("nextSpinTime"));

    bridge()->startSpinTimer(1);
    now += 20 * kMinute;
    bridge()->pauseSpinTimer();
    int64_t seconds = nextSpinSeconds, end = nextSpinTime;
    now += 10 * kMinute;
    bridge()->pauseSpinTimer();
    EXPECT_EQ(nextSpinSeconds, seconds);
    EXPECT_EQ(nextSpinTime, end);
    EXPECT_FALSE(isSpinTimerStart);
}

// In minutes from the start: paused at 20, the one-hour timer has 40 left and its end stays at 60.
// Resumed at 30, it ends at 30 + 40 = 70, so the pause moves the end by its own length.
TEST_F(SpinTimer, PauseFreezesTheRemainderAndResumeRunsItFromNow) {
    int64_t start = now;
    bridge()->startSpinTimer(1);
    now += 20 * kMinute;
    bridge()->pauseSpinTimer();
    EXPECT_FALSE(isSpinTimerStart);
    EXPECT_EQ(nextSpinSeconds, 40 * kMinute);
    EXPECT_EQ(nextSpinTime, start + 60 * kMinute);  // the end moment stays where it was
    expectStored();
    now += 10 * kMinute;
    int64_t resumed = now;
    bridge()->resumeSpinTimer();
    EXPECT_TRUE(isSpinTimerStart);
    EXPECT_EQ(nextSpinTime, resumed + 40 * kMinute);
    EXPECT_EQ(nextSpinTime, start + 70 * kMinute);
    expectStored();
}

TEST_F(SpinTimer, AddAfterAPauseContinuesFromTheRemainder) {
    bridge()->startSpinTimer(1);
    now += 20 * kMinute;
    bridge()->pauseSpinTimer();
    int64_t added = now;
    bridge()->addSpinTimerHours(1);
    EXPECT_TRUE(isSpinTimerStart);
    // The 40 minutes left at the pause plus the added 60 count from the moment of the call, which
    // also sets the timer running again.
    EXPECT_EQ(nextSpinTime, added + 100 * kMinute);
    expectStored();
}

TEST_F(SpinTimer, AddToAStoppedTimerStartsIt) {
    bridge()->addSpinTimerHours(1);
    EXPECT_TRUE(isSpinTimerStart);
    EXPECT_EQ(nextSpinSeconds, 3600000);
    EXPECT_EQ(nextSpinTime, now + 3600000);
    expectStored();
}

// Stopping writes "0" under both keys rather than leaving the old values, so a reopened store
// doesn't bring the countdown back.
TEST_F(SpinTimer, StopClearsEverythingAndStoresZeros) {
    bridge()->startSpinTimer(1);
    bridge()->stopSpinTimer();
    EXPECT_FALSE(isSpinTimerStart);
    EXPECT_EQ(nextSpinSeconds, 0);
    EXPECT_EQ(nextSpinTime, 0);
    reopenStore();
    EXPECT_EQ(storedText("nextSpinSeconds"), "0");
    EXPECT_EQ(storedText("nextSpinTime"), "0");
}

}  // namespace
