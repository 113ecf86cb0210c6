#include "scene/ActionManager.h"

#include <algorithm>

#include "scene/Node.h"

namespace eng {

void ActionManager::add(Node* target) {
    if (std::find(targets_.begin(), targets_.end(), target) != targets_.end()) return;
    target->retain();
    targets_.push_back(target);
}

void ActionManager::started(Node* target, Action* action) {
    if (!updating_) return;
    action->startMoment_ = left_;
    action->startFrame_ = frame_;
    started_.push_back({target, action});
}

void ActionManager::stepOne(Node* node, Action* a, float dt) {
    a->steppedFrame_ = frame_;
    {
        Moment m(*this, dt);
        a->step(dt);
    }
    // The step may have stopped this action, or all of the node's actions.
    auto& list = node->actionList();
    for (auto& slot : list) {
        if (slot.get() != a) continue;
        if (a->isDone()) {
            a->stop();
            graveyard_.push_back(std::move(slot));
        }
        break;
    }
}

void ActionManager::runStarted() {
    // In the order they were started; each may start more, which run after it.
    for (size_t k = 0; k < started_.size(); ++k) {
        auto [node, a] = started_[k];
        if (!node->isActive()) continue;
        auto& list = node->actionList();
        const bool live = std::any_of(list.begin(), list.end(), [a = a](auto& s) { return s.get() == a; });
        if (!live || a->steppedFrame_ == frame_) continue;
        stepOne(node, a, a->startMoment_);
    }
    started_.clear();
}

void ActionManager::update(float dt) {
    updating_ = true;
    ++frame_;
    // Nodes that get their first action during this pass are stepped only through the actions
    // started on them, from the moment each was started.
    const size_t count = targets_.size();
    for (size_t i = 0; i < count; ++i) {
        Node* node = targets_[i];
        if (!node->isActive()) continue;
        auto& list = node->actionList();
        for (size_t j = 0; j < list.size(); ++j) {
            Action* a = list[j].get();
            if (!a || a->steppedFrame_ == frame_) continue;
            if (a->startFrame_ == frame_) continue;  // started during this pass: runStarted's
            stepOne(node, a, dt);
            runStarted();
        }
        list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    }
    started_.clear();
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
