/*
 * Works out a wheel spin's steps, resting sector and prize, and checks the stored spin countdown.
 * Daily_Coin feeds each speedAfter back into stepOf until it reports finished, then sends the
 * resting angle through segmentOf, prizeIndexOf and coinsOf. The functions keep no state between
 * calls.
 */
#include "economy/SpinRules.h"

#include <charconv>
#include <cmath>
#include <iterator>

#include "base/Saturating.h"

#include "shell/GameState.h"

namespace spin {

int segmentOf(float rotation) {
    // 725.9 becomes 725, then 5, which is sector 1; -10.5 becomes -10, then 350, which is sector
    // 8.
    int a = int(rotation) % 360;  // truncated toward zero, as the wheel's angle is read
    if (a < 0) a += 360;
    if (a == 0) return 8;
    return int(std::ceil(a / 45.0));
}

int prizeIndexOf(int segment) { return 9 - segment; }

// Sector 3 gives 2 * 45 + 22 = 112, which segmentOf reads as 3 again.
float snapAngleOf(int segment) { return 45.0f * float(segment - 1) + 22.0f; }

int coinsOf(int prizeIndex) {
    if (prizeIndex < 0 || prizeIndex >= int(std::size(free_Chip))) return 0;
    return free_Chip[prizeIndex];
}

int coinsForRotation(float rotation) { return coinsOf(prizeIndexOf(segmentOf(rotation))); }

Step stepOf(int speed, bool soundLatched) {
    if (speed <= 0) return {true, false, 0.0f, 0};
    // Only the fast first part of a spin ticks; a spin that starts at 50 stays silent.
    return {false, speed > 50 && !soundLatched, float(speed), speed - 1};
}

float restingRotation(float start, int speed) {
    if (speed <= 0) return start;
    // From 0 at speed 50 this is 50 * 51 / 2 = 1275, or 195 within the turn: sector 5, prize index
    // 4.
    return start + float(speed) * float(speed + 1) / 2.0f;
}

namespace {

// Decimal text as stored; empty is 0. False for anything else that is not wholly a number.
bool readMs(const std::string& text, int64_t& out) {
    out = 0;
    if (text.empty()) return true;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    // Requiring the whole text to be used up refuses "12ab"; a number too large for 64 bits fails
    // through ec.
    return ec == std::errc() && p == end;
}

}  // namespace

StoredCountdown readCountdown(const std::string& lengthText, const std::string& endText, int64_t now) {
    StoredCountdown c;
    const bool lengthRead = readMs(lengthText, c.length);
    const bool endRead = readMs(endText, c.end);
    if (!lengthRead) c.why = "its length is not a number";
    else if (c.length < 0) c.why = "its length is negative";
    else if (c.length > kLongestLengthMs) c.why = "its length is longer than a day";
    const bool lengthSane = c.why.empty();
    if (lengthSane) {
        if (!endRead) c.why = "its end is not a number";
        else if (c.end < 0) c.why = "its end is negative";
        else if (c.end != 0 && eng::saturatingSub(c.end, now) > eng::saturatingAdd(c.length, kClockSlackMs))
            c.why = "it ends more than a day past its length";
    }
    if (c.why.empty()) return c;
    c.mended = true;
    // A believable length survives a bad end, so only the end is set anew.
    if (!lengthSane || c.length == 0) c.length = kFallbackLengthMs;
    c.end = eng::saturatingAdd(now, c.length);
    return c;
}

}  // namespace spin
