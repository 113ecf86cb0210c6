/*
 * Builds timed polylines leg by leg, reads positions back by linear interpolation, and compares
 * two planes by sampling both tracks at the same moments. Each pair test steps its own Walk along
 * each track, so sample times must not go backwards.
 */
#include "Tracks.h"

#include <algorithm>
#include <cmath>

namespace autopilot {

void Track::flyTo(eng::Vec2 to, double speed) {
    if (pos.empty()) return;
    const double d = pos.back().distance(to);
    // Without a positive speed the new knot shares the last one's time, so the track jumps there.
    add(time.back() + (speed > 0 ? d / speed : 0), to);
}

eng::Vec2 Track::at(double t) const {
    if (time.empty()) return {};
    if (t <= time.front()) return pos.front();
    if (t >= time.back()) return pos.back();
    auto it = std::upper_bound(time.begin(), time.end(), t);
    // The clamps above keep i at 1 or more: with knots at 0, 2 and 5, t = 2 gives i = 2.
    const size_t i = size_t(it - time.begin());
    const double t0 = time[i - 1], t1 = time[i];
    const float f = t1 > t0 ? float((t - t0) / (t1 - t0)) : 1.0f;
    return pos[i - 1] + (pos[i] - pos[i - 1]) * f;
}

eng::Vec2 Track::Walk::at(double t) {
    const Track& k = track_;
    if (k.time.empty()) return {};
    if (t <= k.time.front()) return k.pos.front();
    if (t >= k.time.back()) return k.pos.back();
    while (next_ < k.time.size() && k.time[next_] <= t) ++next_;
    const size_t i = next_;
    const double t0 = k.time[i - 1], t1 = k.time[i];
    const float f = t1 > t0 ? float((t - t0) / (t1 - t0)) : 1.0f;
    return k.pos[i - 1] + (k.pos[i] - k.pos[i - 1]) * f;
}

bool Separation::tooClose(eng::Vec2 a, eng::Vec2 b) const {
    const float limit = crash + margin;
    return std::fabs(a.x - b.x) <= limit && std::fabs(a.y - b.y) <= limit;
}

double firstConflict(const Track& a, const Track& b, double from, double to, const Separation& s, double step) {
    // Once either plane is safe the pair cannot crash; if that comes before from, nothing is
    // sampled.
    to = std::min({to, a.safeFrom, b.safeFrom});
    Track::Walk wa(a), wb(b);
    for (double t = from; t <= to; t += step) {
        const eng::Vec2 pa = wa.at(t), pb = wb.at(t);
        if (s.inField(pa) && s.inField(pb) && s.tooClose(pa, pb)) return t;
    }
    return kNever;
}

float closestApproach(const Track& a, const Track& b, double from, double to, const Separation& s, double step) {
    to = std::min({to, a.safeFrom, b.safeFrom});
    float best = 1e9f;
    Track::Walk wa(a), wb(b);
    for (double t = from; t <= to; t += step) {
        const eng::Vec2 pa = wa.at(t), pb = wb.at(t);
        if (!s.inField(pa) || !s.inField(pb)) continue;
        // The larger offset is what tooClose limits: 88 by 0 clears the default 87, 87 by 80 does
        // not.
        best = std::min(best, std::max(std::fabs(pa.x - pb.x), std::fabs(pa.y - pb.y)));
    }
    return best;
}

}  // namespace autopilot
