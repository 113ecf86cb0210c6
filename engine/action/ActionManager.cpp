#include "action/ActionManager.h"

#include <algorithm>

#include "scene/Node.h"

namespace eng {

void ActionManager::add(Node* target) {
    if (std::find(targets_.begin(), targets_.end(), target) != targets_.end()) return;
    target->retain();
    targets_.push_back(target);
}

void ActionManager::update(float dt) {
    updating_ = true;
    // Nodes that get their first action during this pass start stepping next frame.
    const size_t count = targets_.size();
    for (size_t i = 0; i < count; ++i) {
        Node* node = targets_[i];
        if (!node->isActive()) continue;
        auto& list = node->actionList();
        for (size_t j = 0; j < list.size(); ++j) {
            Action* a = list[j].get();
            if (!a) continue;
            a->step(dt);
            // The step may have stopped this action, or all of the node's actions.
            if (j < list.size() && list[j].get() == a && a->isDone()) {
                a->stop();
                graveyard_.push_back(std::move(list[j]));
            }
        }
        list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    }
    updating_ = false;
    graveyard_.clear();
    // Drop nodes that have no actions left.
    size_t w = 0;
    for (size_t i = 0; i < targets_.size(); ++i) {
        Node* node = targets_[i];
        auto& list = node->actionList();
        list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
        if (list.empty()) node->release(); else targets_[w++] = node;
    }
    targets_.resize(w);
}

}  // namespace eng
