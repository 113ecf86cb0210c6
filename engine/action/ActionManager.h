#pragma once
#include <vector>

#include "action/Action.h"

namespace eng {

class Node;

/// Steps the actions of every node that has some, in the order the nodes got their first action.
class ActionManager {
public:
    void add(Node* target);          // the node got an action
    void update(float dt);
    /// Actions stopped while one of them runs are kept here until the step is over.
    void retire(ActionPtr action) { graveyard_.push_back(std::move(action)); }
    size_t targetCount() const { return targets_.size(); }

private:
    std::vector<Node*> targets_;  // retained while listed
    std::vector<ActionPtr> graveyard_;
    bool updating_ = false;
};

}  // namespace eng
