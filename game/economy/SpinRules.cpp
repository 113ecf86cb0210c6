#include "economy/SpinRules.h"

#include <cmath>
#include <iterator>

#include "shell/GameState.h"

namespace spin {

int segmentOf(float rotation) {
    int a = int(rotation) % 360;  // truncated toward zero, as the wheel's angle is read
    if (a < 0) a += 360;
    if (a == 0) return 8;
    return int(std::ceil(a / 45.0));
}

int prizeIndexOf(int segment) { return 9 - segment; }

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
    return start + float(speed) * float(speed + 1) / 2.0f;
}

}  // namespace spin
