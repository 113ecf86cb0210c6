#pragma once
#include <cstdint>
#include <random>

namespace eng {

/// The one shared random engine of the process (32-bit Mersenne Twister). Until seed() is called it
/// runs from mt19937's default seed, so a run is repeatable unless the launcher seeds it.
class Random {
public:
    static std::mt19937& engine();
    static void seed(uint32_t s);
    static uint32_t seedUsed();
    /// Uniform integer in [lo, hi], both inclusive (bounds given the wrong way round are swapped).
    static int range(int lo, int hi);
    /// Uniform float in [lo, hi).
    static float rangeFloat(float lo, float hi);
};

}  // namespace eng
