/*
 * Adds up the time spent on events, tick and drawing into one figure per frame and turns those
 * figures into percentiles. A Scope reports its time to add() when it ends. The frame stays open
 * after its tick so that its drawing can still join it, and closeFrame() stores it when the next
 * tick starts or take() is called. Events arriving in between already count towards the next
 * frame.
 */
#include "app/FrameStats.h"

#include <algorithm>
#include <cmath>

namespace eng {

FrameStats::Scope::Scope(FrameStats& stats, Kind kind) : stats_(&stats), kind_(kind) {
    if (stats_->depth_++ > 0) {
        stats_->depth_--;
        stats_ = nullptr;  // nested: the outer scope counts this time
        return;
    }
    // The old frame is closed before the clock starts, so storing it is not charged to the new
    // one.
    if (kind_ == Tick) stats_->closeFrame();
    start_ = std::chrono::steady_clock::now();
}

FrameStats::Scope::~Scope() {
    if (!stats_) return;
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start_).count();
    stats_->depth_--;
    stats_->add(kind_, us);
}

void FrameStats::add(Scope::Kind kind, double us) {
    switch (kind) {
        case Scope::Event: events_ += us; break;
        case Scope::Tick:
            frame_ = events_ + us;
            events_ = 0;
            open_ = true;
            break;
        case Scope::Draw:
            // Drawn before any frame ran (a first picture): it belongs to the first frame.
            if (open_) frame_ += us;
            else events_ += us;
            break;
    }
}

void FrameStats::closeFrame() {
    if (!open_) return;
    open_ = false;
    const float us = float(frame_);
    if (samples_.size() < kMaxSamples) samples_.push_back(us);
    else {
        // The ring is full and next_ is at the oldest sample; frames_ and max_ still cover the
        // overwritten ones.
        samples_[next_] = us;
        next_ = (next_ + 1) % kMaxSamples;
    }
    ++frames_;
    max_ = std::max(max_, frame_);
    frame_ = 0;
}

FrameStats::Summary FrameStats::summarise(std::vector<float>& us, uint64_t frames, double max) {
    Summary s;
    s.frames = frames;
    s.max = max;
    if (us.empty()) return s;
    std::sort(us.begin(), us.end());
    auto rank = [&](double p) {
        // With 5 samples p50 gives ceil(2.5) = 3, the third smallest, at index 2.
        size_t k = size_t(std::ceil(p * double(us.size())));
        return double(us[std::clamp<size_t>(k, 1, us.size()) - 1]);
    };
    s.p50 = rank(0.50);
    s.p99 = rank(0.99);
    s.p999 = rank(0.999);
    return s;
}

FrameStats::Summary FrameStats::take() {
    closeFrame();
    Summary s = summarise(samples_, frames_, max_);
    samples_.clear();
    next_ = 0;
    frames_ = 0;
    max_ = 0;
    return s;
}

FrameStats::Summary FrameStats::peek() const {
    // summarise() sorts in place, which on samples_ itself would lose the ring's age order.
    std::vector<float> copy = samples_;
    double max = max_;
    uint64_t frames = frames_;
    if (open_) {
        copy.push_back(float(frame_));
        max = std::max(max, frame_);
        ++frames;
    }
    return summarise(copy, frames, max);
}

}  // namespace eng
