/*
 * Keeps a sliding window of play in a ring of reused frames and reads it back at any moment. A
 * frame is claimed by begin(), filled by the caller and closed by commit(), which shares unchanged
 * lines and trims the old end. Times must not run backwards, because both the trimming and the
 * search in at() rely on the frames being in time order.
 */
#include "gameplay/Recorder.h"

#include <algorithm>
#include <utility>

#include "field/PlayRules.h"

using eng::Vec2;

namespace play {

void Recorder::reserve(size_t frames, size_t planes) {
    if (frames <= slots_.size()) frames = slots_.size();
    std::vector<FieldShot> ring;
    ring.reserve(frames);
    // Unrolls the ring oldest first, so head_ can restart at 0. With no slots yet count_ is 0, and
    // the modulo is never reached.
    for (size_t i = 0; i < count_; ++i) ring.push_back(std::move(slots_[(head_ + i) % slots_.size()]));
    ring.resize(frames);
    for (FieldShot& f : ring) f.planes.reserve(planes);
    slots_ = std::move(ring);
    head_ = 0;
}

FieldShot& Recorder::begin(double time) {
    // The oldest frame makes room when it would fall out of the span anyway; else the ring grows.
    if (count_ == slots_.size()) {
        if (count_ > 0 && time - frame(0).time > keep_ + 1e-4) {
            head_ = (head_ + 1) % slots_.size();
            --count_;
        } else {
            // Doubles the ring, from 8 to 16 say; this moves the slots, so a reference from an
            // earlier begin() no longer holds.
            reserve(std::max<size_t>(8, slots_.size() * 2), slots_.empty() ? 8 : slots_[0].planes.capacity());
        }
    }
    FieldShot& f = slots_[(head_ + count_) % slots_.size()];
    f.time = time;
    f.planes.clear();
    ++count_;
    return f;
}

void Recorder::commit() {
    if (count_ == 0) return;
    FieldShot& shot = slots_[(head_ + count_ - 1) % slots_.size()];
    if (count_ >= 2) {
        const FieldShot& last = frame(count_ - 2);
        for (PlaneShot& p : shot.planes) {
            if (!p.line) continue;
            for (const PlaneShot& q : last.planes) {
                if (q.number != p.number || !q.line) continue;
                // Compares the points, not just the pointers; taking over the earlier pointer lets
                // one vector serve a whole run of frames.
                if (q.line != p.line && *q.line == *p.line) p.line = q.line;
                break;
            }
        }
    }
    const double newest = shot.time;
    while (count_ > 1 && newest - frame(0).time > keep_ + 1e-4) {
        slots_[head_].planes.clear();  // lets go of its lines
        head_ = (head_ + 1) % slots_.size();
        --count_;
    }
}

void Recorder::record(FieldShot shot) {
    FieldShot& f = begin(shot.time);
    f.planes = std::move(shot.planes);
    commit();
}

FieldShot Recorder::at(double time) const {
    if (empty()) return {};
    if (time <= startTime()) return frame(0);
    if (time >= endTime()) return frame(count_ - 1);
    // The first frame later than `time`.
    size_t lo = 0, hi = count_ - 1;
    // The checks above put `time` strictly between the first and last frames, so lo ends at 1 or
    // more and frame(lo - 1) exists.
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (frame(mid).time > time) hi = mid;
        else lo = mid + 1;
    }
    const FieldShot& b = frame(lo);
    const FieldShot& a = frame(lo - 1);
    const double span = b.time - a.time;
    // Frames at 2.0 and 2.5 asked for 2.1 give 0.2.
    const float f = span > 0 ? float((time - a.time) / span) : 0;
    FieldShot out = a;
    out.time = time;
    for (PlaneShot& p : out.planes) {
        for (const PlaneShot& q : b.planes) {
            if (q.number != p.number) continue;
            // A plane that jumped (landed and parked, or reset) is not slid across the field.
            if (p.position.distance(q.position) > 60) break;
            p.position = p.position + (q.position - p.position) * f;
            p.rotation = p.rotation + angleDifference(q.rotation, p.rotation) * f;
            p.scale = p.scale + (q.scale - p.scale) * f;
            break;
        }
    }
    return out;
}

}  // namespace play
