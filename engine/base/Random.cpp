/*
 * Draws numbers from one generator shared by the whole process, so an extra draw in one place
 * shifts the results of later ones elsewhere.
 */
#include "base/Random.h"

#include <utility>

namespace eng {

namespace {

struct RandomState {
    std::mt19937 engine{std::mt19937::default_seed};
    uint32_t seed = std::mt19937::default_seed;
};

RandomState& state() {
    static RandomState s;
    return s;
}

}  // namespace

std::mt19937& Random::engine() { return state().engine; }

void Random::seed(uint32_t s) {
    state().engine.seed(s);
    state().seed = s;
}

uint32_t Random::seedUsed() { return state().seed; }

int Random::range(int lo, int hi) {
    if (lo > hi) std::swap(lo, hi);
    std::uniform_int_distribution<int> dist(lo, hi);
    return dist(state().engine);
}

float Random::rangeFloat(float lo, float hi) {
    // Written negated so that a NaN bound also ends here, as do equal or reversed bounds; lo comes
    // back without advancing the generator.
    if (!(lo < hi)) return lo;
    std::uniform_real_distribution<float> dist(lo, hi);
    float v = dist(state().engine);
    // Rounding can land a float draw exactly on hi; keep the range half-open.
    return v < hi ? v : lo;
}

}  // namespace eng
