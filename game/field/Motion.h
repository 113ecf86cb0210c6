#pragma once
// What moves on the field, and how it moves: bodies (a plane, its marker, a coin, a cloud, a hint,
// the pen) and the timed motions that drive them. The motions keep the engine's action timing to
// the last bit (time exact within a frame, a chain of legs each started by the one before, several
// turns on one plane stepped in the order they were started, pausing a body where it stands), so a
// field stepped here moves exactly as the same field run by the engine's actions.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "base/Geometry.h"

namespace field {

class Motion;
class Motions;
using MotionPtr = std::unique_ptr<Motion>;

/// One thing on the field as the player would see it: where it is, how it is turned and scaled,
/// whether it shows, and the size of the picture it shows now (its frame).
struct Body : std::enable_shared_from_this<Body> {
    eng::Vec2 position;
    float rotation = 0, rotationY = 0;
    float scaleX = 1, scaleY = 1;
    bool visible = true;
    /// The picture sizes it can show (one per frame of its animation) and the frame it shows.
    std::vector<eng::Size> frames{eng::Size{}};
    int frame = 0;
    /// Held where it stands (a pause, a crash); bodies made later are not held.
    bool frozen = false;
    /// Taken off the field; the view lets its sprite go.
    bool gone = false;

    eng::Size content() const { return frames[size_t(frame)]; }
    void setScale(float s) { scaleX = scaleY = s; }
    /// The upright box around the turned and scaled picture, as a node's bounding box is.
    eng::Rect box() const;

    // ---- The motions running on it ----
    Motion* run(MotionPtr m);
    void stopAll();
    Motion* withTag(int tag) const;
    int running() const;

    std::vector<MotionPtr> motions;  // slots of stopped motions are null until the pass ends
    Motions* owner = nullptr;
};

/// Base of every motion (an engine action's twin).
class Motion {
public:
    virtual ~Motion() = default;
    virtual void start(Body* target) { target_ = target; }
    virtual void stop() { target_ = nullptr; }
    virtual bool done() const = 0;
    virtual void step(float dt) = 0;
    virtual void update(float) {}
    virtual float duration() const { return 0; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    Body* target() const { return target_; }

protected:
    Body* target_ = nullptr;
    int tag_ = -1;

private:
    friend class Motions;
    uint64_t startFrame_ = 0;
    float startMoment_ = 0;
    uint64_t steppedFrame_ = 0;
};

class TimedMotion : public Motion {
public:
    explicit TimedMotion(float duration) : duration_(duration) {}
    void start(Body* target) override;
    bool done() const override;
    void step(float dt) override;
    float duration() const override { return duration_; }
    double elapsed() const { return elapsed_; }

protected:
    float duration_;
    double elapsed_ = 0;
};

/// Steps the motions of every body that has some, in the order the bodies got their first one;
/// a motion started during a step runs from the moment it was started, by the time the frame had
/// left then.
class Motions {
public:
    void add(const std::shared_ptr<Body>& body);
    void started(Body* body, Motion* motion);
    void update(float dt);
    void retire(MotionPtr m) { graveyard_.push_back(std::move(m)); }
    /// The time the frame has left at the moment now being run (0 outside a step).
    float left() const { return left_; }
    bool updating() const { return updating_; }

    class Moment {
    public:
        Moment(Motions& m, float left) : m_(m), saved_(m.left_) { m.left_ = left; }
        ~Moment() { m_.left_ = saved_; }
        Moment(const Moment&) = delete;
        Moment& operator=(const Moment&) = delete;

    private:
        Motions& m_;
        float saved_;
    };

private:
    void stepOne(Body* body, Motion* m, float dt);
    void runStarted();
    static bool active(const Body* b) { return !b->gone && !b->frozen; }

    std::vector<std::shared_ptr<Body>> bodies_;
    std::vector<MotionPtr> graveyard_;
    std::vector<std::pair<Body*, Motion*>> started_;
    bool updating_ = false;
    uint64_t frame_ = 0;
    float left_ = 0;
};

/// A body made for a field: it belongs to its motions' stepper from the start.
std::shared_ptr<Body> makeBody(Motions& owner);

// ---- The motions the field uses ----
MotionPtr call(std::function<void()> fn);
MotionPtr removeSelf();
MotionPtr wait(float seconds);
MotionPtr moveTo(float d, eng::Vec2 to);
MotionPtr scaleTo(float d, float s);
MotionPtr rotateTo(float d, float degrees);
MotionPtr rotateYBy(float d, float degrees);
/// Shows frames 0..count-1 in turn, `loops` times; restores the frame it started on when stopped
/// when `restore` is set.
MotionPtr animate(int count, float delayPerFrame, unsigned loops, bool restore = false);
MotionPtr sequence(std::vector<MotionPtr> steps);
template <class... A>
MotionPtr sequence(A&&... a) {
    std::vector<MotionPtr> v;
    (v.push_back(std::forward<A>(a)), ...);
    return sequence(std::move(v));
}
MotionPtr repeat(MotionPtr m, unsigned times);
MotionPtr repeatForever(MotionPtr m);

}  // namespace field
