/*
 * Keeps the spin countdown as two values in milliseconds: nextSpinSeconds, the length left when it
 * was last set, and nextSpinTime, the wall-clock moment it ends. The methods that change them also
 * mirror them into the preference store, while isSpinTimerStart is changed in memory alone.
 * Pausing turns the end moment back into a remaining length, and resuming turns that length into a
 * new end moment.
 */
#include <cinttypes>
#include <cstdio>

#include "base/Clock.h"
#include "base/Saturating.h"
#include "platform/CommanBridge.h"
#include "shell/GameState.h"
#include "shell/PrefKeys.h"
#include "shell/Store.h"

namespace {
void storeMs(const char* key, int64_t value) {
    char text[32];
    // PRId64 fits int64_t on every platform, and the longest value, 20 characters with its sign,
    // fits the buffer.
    std::snprintf(text, sizeof text, "%" PRId64, value);
    prefs::storeString(key, text);
}
}  // namespace

int64_t CommanBridge::getCurrentTime() { return eng::WallClock::nowMs(); }

// For example, 2 hours give 7200000. At 597 the product passes the 32-bit limit and comes out
// negative.
int64_t CommanBridge::getHoursToMilisecond(int hours) {
    // A 32-bit product, as stored timers have always been computed (0..596 hours fit).
    return int64_t(int32_t(int64_t(hours) * 3600000));
}

// The argument is in milliseconds, and the part below a second is dropped: 3725999 becomes 3725
// seconds and then "01:02:05".
std::string CommanBridge::getSecondsToHoures(long ms) {
    long t = ms / 1000;
    long h = t / 3600, m = (t % 3600) / 60, s = (t % 3600) % 60;
    char text[64];
    std::snprintf(text, sizeof text, "%.2ld:%.2ld:%.2ld", h, m, s);
    return text;
}

void CommanBridge::startSpinTimer(int hours) {
    prefs::Batch batch;  // both halves of the countdown, or neither
    isSpinTimerStart = true;
    nextSpinSeconds = getHoursToMilisecond(hours);
    nextSpinTime = eng::saturatingAdd(getCurrentTime(), nextSpinSeconds);
    storeMs(keys::nextSpinSeconds, nextSpinSeconds);
    storeMs(keys::nextSpinTime, nextSpinTime);
}

void CommanBridge::pauseSpinTimer() {
    prefs::Batch batch;  // both halves of the countdown, or neither
    // A second pause would measure against a later clock and shorten the remaining time.
    if (!isSpinTimerStart) return;
    isSpinTimerStart = false;
    int64_t now = getCurrentTime();
    // With the end at 10000000 and the clock at 4000000, 6000000 remain.
    nextSpinSeconds = eng::saturatingSub(nextSpinTime, now);
    nextSpinTime = eng::saturatingAdd(now, nextSpinSeconds);
    storeMs(keys::nextSpinSeconds, nextSpinSeconds);
    storeMs(keys::nextSpinTime, nextSpinTime);
}

void CommanBridge::resumeSpinTimer() {
    isSpinTimerStart = true;
    // The remaining length stays as the pause left it, so only the end moment is stored again.
    nextSpinTime = eng::saturatingAdd(getCurrentTime(), nextSpinSeconds);
    storeMs(keys::nextSpinTime, nextSpinTime);
}

void CommanBridge::stopSpinTimer() {
    prefs::Batch batch;  // both halves of the countdown, or neither
    nextSpinSeconds = 0;
    nextSpinTime = 0;
    isSpinTimerStart = false;
    storeMs(keys::nextSpinSeconds, 0);
    storeMs(keys::nextSpinTime, 0);
}

void CommanBridge::addSpinTimerHours(int hours) {
    prefs::Batch batch;  // both halves of the countdown, or neither
    isSpinTimerStart = true;
    // With 6000000 left after a pause, one more hour makes 9600000, counted from now.
    nextSpinSeconds = eng::saturatingAdd(nextSpinSeconds, getHoursToMilisecond(hours));
    nextSpinTime = eng::saturatingAdd(getCurrentTime(), nextSpinSeconds);
    storeMs(keys::nextSpinSeconds, nextSpinSeconds);
    storeMs(keys::nextSpinTime, nextSpinTime);
}
