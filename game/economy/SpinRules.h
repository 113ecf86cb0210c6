#pragma once
// The daily wheel's arithmetic, apart from its screen: where a spin comes to rest, which of the
// eight 45-degree sectors is then under the pointer, what each step of a spin does, and how a
// stored countdown is read back.
#include <cstdint>
#include <string>

namespace spin {

/// Starting speeds (degrees per step) a spin draws from, both inclusive.
inline constexpr int kMinSpeed = 50;
inline constexpr int kMaxSpeed = 70;
/// Seconds between two steps of a spin.
inline constexpr float kStepSeconds = 0.1f;

/// Sector under the pointer, 1..8, for the wheel's rotation in degrees (clockwise). The rotation
/// is truncated to whole degrees and taken modulo 360; 1..45 is sector 1, 46..90 sector 2, ...,
/// 316..359 and 0 (a full turn) sector 8.
int segmentOf(float rotation);
/// Index into the prize table free_Chip of a sector: 9 - segment.
int prizeIndexOf(int segment);
/// The middle of a sector, where the wheel is snapped once it rests.
float snapAngleOf(int segment);
/// Coins of a prize index; 0 for an index outside the table.
int coinsOf(int prizeIndex);
/// Coins won when the wheel rests at this rotation.
int coinsForRotation(float rotation);

/// What one step of a running spin does at the given speed.
struct Step {
    bool finished;    ///< the speed has reached 0: read the result instead of turning
    bool tick;        ///< play the tick sound (fast part of the spin, sound not just played)
    float turnBy;     ///< degrees the wheel turns clockwise in this step
    int speedAfter;   ///< the speed of the next step
};
Step stepOf(int speed, bool soundLatched);

/// Where a spin that starts at `start` degrees with this speed comes to rest: it turns by
/// speed, speed - 1, ..., 1 degrees.
float restingRotation(float start, int speed);

/// A stored countdown's length ("nextSpinSeconds") may run longer than this only by a damaged
/// store: the game's own starts and extensions add up to a few hours.
inline constexpr int64_t kLongestLengthMs = 24LL * 3600000;
/// How far past its length a clock set backwards may still push a countdown's end.
inline constexpr int64_t kClockSlackMs = 24LL * 3600000;
/// The length a countdown restarts from when its own is absurd too.
inline constexpr int64_t kFallbackLengthMs = 3600000;

/// The spin countdown as the store holds it (decimal texts of milliseconds), read back at launch.
struct StoredCountdown {
    int64_t length = 0;   ///< nextSpinSeconds
    int64_t end = 0;      ///< nextSpinTime
    bool mended = false;  ///< the stored one could not be right: it restarts now
    std::string why;      ///< what could not be right, for the log
};
/// An absent or empty text is 0 (no countdown). A countdown whose texts are not numbers, or
/// negative, whose length is beyond kLongestLengthMs, or whose end lies more than kClockSlackMs past
/// now plus its length, restarts at `now` from its length (kFallbackLengthMs when the length is
/// the absurd part, or 0).
StoredCountdown readCountdown(const std::string& lengthText, const std::string& endText, int64_t now);

}  // namespace spin
