// Actions that need particular node classes: progress bars and sprite frame animation.
#include <algorithm>

#include "action/Action.h"
#include "scene/ProgressBar.h"
#include "scene/Sprite.h"

namespace eng {

namespace {

// Blends in a straight line: from 20 to 80, t = 0.25 sets 35. On a target that is not a
// ProgressBar the action still takes its time but changes nothing.
class Progress : public IntervalAction {
public:
    Progress(float d, float from, float to, bool hasFrom) : IntervalAction(d), from_(from), to_(to), hasFrom_(hasFrom) {}
    void startWithTarget(Node* t) override {
        IntervalAction::startWithTarget(t);
        bar_ = dynamic_cast<ProgressBar*>(t);
        // progressTo() passes 0 as a placeholder, so the real starting value is read when the
        // action starts, not when it is created.
        if (!hasFrom_ && bar_) from_ = bar_->percentage();
    }
    void update(float t) override { if (bar_) bar_->setPercentage(from_ + (to_ - from_) * t); }
private:
    float from_, to_;
    bool hasFrom_;
    ProgressBar* bar_ = nullptr;
};

class Animate : public IntervalAction {
public:
    // The base is initialised before the members, so frames.size() is read before the move empties
    // the vector.
    Animate(std::vector<std::string> frames, float delay, unsigned loops, bool restore)
        : IntervalAction(float(frames.size()) * delay * float(loops)), frames_(std::move(frames)), delay_(delay),
          restore_(restore) {}
    void startWithTarget(Node* t) override {
        IntervalAction::startWithTarget(t);
        sprite_ = dynamic_cast<Sprite*>(t);
        if (sprite_) original_ = sprite_->imageName();
        // No index equals -1, so the first update after each start sets an image.
        shown_ = -1;
    }
    void stop() override {
        if (restore_ && sprite_ && !original_.empty()) sprite_->setImage(original_);
        IntervalAction::stop();
    }
    void update(float t) override {
        if (!sprite_ || frames_.empty()) return;
        // Work from elapsed time, not t: very long loop counts would lose the frame in float.
        double e = std::min<double>(elapsed_, duration_);
        // The modulo wraps the loops: 4 frames at 0.1 s and 0.65 s elapsed give 6 % 4 = 2. The
        // small term stops rounding just under a boundary from holding the previous frame.
        long idx = long(e / delay_ + 1e-6) % long(frames_.size());
        // At the very end the modulo would wrap to frame 0, so the last frame is pinned.
        if (t >= 1.0f) idx = long(frames_.size()) - 1;
        if (idx != shown_) { shown_ = idx; sprite_->setImage(frames_[size_t(idx)]); }
    }
private:
    std::vector<std::string> frames_;
    float delay_;
    bool restore_;
    Sprite* sprite_ = nullptr;
    std::string original_;
    long shown_ = -1;
};

}  // namespace

ActionPtr progressFromTo(float d, float from, float to) { return std::make_unique<Progress>(d, from, to, true); }
ActionPtr progressTo(float d, float to) { return std::make_unique<Progress>(d, 0, to, false); }
ActionPtr animate(std::vector<std::string> frames, float delayPerFrame, unsigned loops, bool restore) {
    // The floors keep the delay from being a zero divisor and turn zero loops into one.
    return std::make_unique<Animate>(std::move(frames), std::max(0.001f, delayPerFrame), std::max(1u, loops), restore);
}

}  // namespace eng
