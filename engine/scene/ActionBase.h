#pragma once
#include <cstdint>
#include <memory>

namespace eng {

class Node;
class Action;
using ActionPtr = std::unique_ptr<Action>;

/// Base of every action. An action is owned by the node that runs it.
class Action {
public:
    virtual ~Action() = default;
    virtual void startWithTarget(Node* target) { target_ = target; }
    virtual void stop() { target_ = nullptr; }
    virtual bool isDone() const = 0;
    /// Advances by a frame's delta.
    virtual void step(float dt) = 0;
    /// Applies the state at normalised time t (0..1; easings may overshoot).
    virtual void update(float t) {}
    virtual float duration() const { return 0; }
    Node* target() const { return target_; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Node* target_ = nullptr;
    int tag_ = -1;

private:
    friend class ActionManager;
    // The action manager's marks: the frame it was started in (during a step) and the time that
    // frame had left at that moment, and the last frame it was stepped in.
    uint64_t startFrame_ = 0;
    float startMoment_ = 0;
    uint64_t steppedFrame_ = 0;
};

}  // namespace eng
