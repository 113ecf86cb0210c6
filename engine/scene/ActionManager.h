#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "scene/ActionBase.h"

namespace eng {

class Node;

/// Steps the actions of every node that has some, in the order the nodes got their first action.
///
/// Time is exact within a frame: an action started while the actions are being stepped (by a
/// call-back, say) is stepped in the same frame by the time left after the moment it was started,
/// not by the whole frame, so a chain of short actions each started by the one before moves at
/// exactly its own pace.
class ActionManager {
public:
    void add(Node* target);          // the node got an action
    /// `action` was just started on `target`; during a step it runs from the current moment.
    void started(Node* target, Action* action);
    void update(float dt);
    /// Actions stopped while one of them runs are kept here until the step is over.
    void retire(ActionPtr action) { graveyard_.push_back(std::move(action)); }
    size_t targetCount() const { return targets_.size(); }

    /// Sets the time left in the frame at the moment now being run, for the life of the object:
    /// instant steps (call-backs) mark when they fire with it.
    class Moment {
    public:
        Moment(ActionManager& m, float left) : m_(m), saved_(m.left_) { m.left_ = left; }
        ~Moment() { m_.left_ = saved_; }
        Moment(const Moment&) = delete;
        Moment& operator=(const Moment&) = delete;
    private:
        ActionManager& m_;
        float saved_;
    };
    bool updating() const { return updating_; }

private:
    /// Steps one action by dt and retires it when it is done.
    void stepOne(Node* node, Action* action, float dt);
    /// Runs the actions started during the step just made, each from its own moment.
    void runStarted();

    std::vector<Node*> targets_;  // retained while listed
    std::vector<ActionPtr> graveyard_;
    std::vector<std::pair<Node*, Action*>> started_;  // this frame, not yet stepped
    bool updating_ = false;
    uint64_t frame_ = 0;
    float left_ = 0;
};

}  // namespace eng
