/*
 * Builds timed polylines and compares two of them by sampling. A track grows leg by leg, at()
 * turns a time into a position on it, and the two comparison functions walk both tracks in equal
 * time steps, counting only moments when both positions are inside the field.
 */
#include "Tracks.h"

#include <algorithm>
#include <cmath>

namespace autopilot {

void Track::flyTo(eng::Vec2 to, double speed) {
    if (pos.empty()) return;
    const double d = pos.back().distance(to);
    add(time.back() + (speed > 0 ? d / speed : 0), to);
}

eng::Vec2 Track::at(double t) const {
    if (time.empty()) return {};
    if (t <= time.front()) return pos.front();
    if (t >= time.back()) return pos.back();
    // The early returns leave a time strictly between the ends, so a later knot and its
    // predecessor exist. With knots at 0, 2 and 4, time 3 gives i = 2 and f = 0.5.
    auto it = std::upper_bound(time.begin(), time.end(), t);
    const size_t i = size_t(it - time.begin());
    const double t0 = time[i - 1], t1 = time[i];
    const float f = t1 > t0 ? float((t - t0) / (t1 - t0)) : 1.0f;
    return pos[i - 1] + (pos[i] - pos[i - 1]) * f;
}

bool Separation::tooClose(eng::Vec2 a, eng::Vec2 b) const {
    // With the defaults the limit is 63 + 24 = 87 on each axis. Offsets of 80 and 80 are too
    // close, while 90 and 0 are not.
    const float limit = crash + margin;
    return std::fabs(a.x - b.x) <= limit && std::fabs(a.y - b.y) <= limit;
}

double firstConflict(const Track& a, const Track& b, double from, double to, const Separation& s, double step) {
    // A plane that is landing can't crash, so the window ends when the first of the two becomes
    // safe. If that is before from, the loop never runs and the answer is kNever.
    to = std::min({to, a.safeFrom, b.safeFrom});
    for (double t = from; t <= to; t += step) {
        const eng::Vec2 pa = a.at(t), pb = b.at(t);
        if (s.inField(pa) && s.inField(pb) && s.tooClose(pa, pb)) return t;
    }
    return kNever;
}

float closestApproach(const Track& a, const Track& b, double from, double to, const Separation& s, double step) {
    to = std::min({to, a.safeFrom, b.safeFrom});
    float best = 1e9f;
    for (double t = from; t <= to; t += step) {
        const eng::Vec2 pa = a.at(t), pb = b.at(t);
        if (!s.inField(pa) || !s.inField(pb)) continue;
        best = std::min(best, std::max(std::fabs(pa.x - pb.x), std::fabs(pa.y - pb.y)));
    }
    return best;
}

}  // namespace autopilot
