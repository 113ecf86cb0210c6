/*
 * Routes touches and keys to registered listeners, ranked afresh for each pass by where their
 * nodes are drawn. Both dispatch calls ask for a ranked list of raw pointers and walk it top-down,
 * while the dispatcher keeps ownership of the listeners. Handlers may remove listeners mid-walk,
 * so removal only sets a flag, and the erasing waits until no dispatch is running.
 */
#include "scene/Events.h"

#include <algorithm>
#include <map>

#include "scene/Node.h"
#include "scene/Scene.h"

namespace eng {

namespace {
// Where a node is drawn, as a path from the root: at each level its ancestor's place among the
// siblings in drawing order, ending with the node's own place between its children (after those
// with a negative z, before the rest). In dictionary order these keys sort nodes as the drawing
// walk meets them, without walking the whole tree for every event: a field full of path dots
// made each touch cost a walk of thousands of nodes.
void drawKey(Node* n, std::vector<int>& key) {
    key.clear();
    int negatives = 0;
    for (Node* c : n->children()) if (c->localZOrder() < 0) ++negatives;
    // With two negative children this gives 3: the children at places 1 and 2 get 2 and 4, so the
    // node sorts between them. Child entries are even and this one is odd, so they never tie.
    key.push_back(2 * negatives - 1);  // between child negatives - 1 and child negatives
    for (Node* c = n; c->parent(); c = c->parent()) {
        const auto& kids = c->parent()->sortedChildren();
        key.push_back(2 * int(std::find(kids.begin(), kids.end(), c) - kids.begin()));
    }
    // The climb collects entries from the node upwards, but comparison must begin at the root.
    std::reverse(key.begin(), key.end());
}
}  // namespace

void EventDispatcher::addListener(std::unique_ptr<EventListener> listener, Node* node) {
    listener->node_ = node;
    listeners_.push_back(std::move(listener));
}

void EventDispatcher::removeListener(EventListener* listener) {
    for (auto& l : listeners_) if (l.get() == listener) l->removed_ = true;
    purge();
}

void EventDispatcher::removeListenersFor(Node* node) {
    // The node pointer is cleared because the flagged listener can outlast its node until the
    // purge.
    for (auto& l : listeners_) if (l->node_ == node) { l->removed_ = true; l->node_ = nullptr; }
    purge();
}

void EventDispatcher::purge() {
    // Lists of raw pointers are still being walked, so freeing a listener here would leave them
    // dangling. The dispatch that brings the count back to zero purges again.
    if (dispatching_) return;
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [](auto& l) { return l->removed_; }),
                     listeners_.end());
}

std::vector<EventListener*> EventDispatcher::ordered(ListenerKind kind) {
    Scene* running = stage_ ? stage_() : nullptr;
    std::vector<EventListener*> out;
    if (!running) return out;
    struct Entry {
        EventListener* listener;
        std::vector<int> key;
    };
    std::vector<Entry> entries;
    for (auto& l : listeners_) {
        if (l->removed_ || l->kind_ != kind || !l->enabled_ || !l->node_) continue;
        // A paused node, or one outside the running scene, gets no entry, so its listeners stay
        // registered but hear nothing.
        if (!l->node_->isActive() || l->node_->scene() != running) continue;
        entries.push_back({l.get(), {}});
        drawKey(l->node_, entries.back().key);
    }
    // Top-most drawn first; ties keep registration order.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key > b.key; });
    out.reserve(entries.size());
    for (auto& e : entries) out.push_back(e.listener);
    return out;
}

void EventDispatcher::dispatchTouches(TouchPhase phase, const std::vector<Touch*>& touches) {
    if (touches.empty()) return;
    ++dispatching_;
    // A copy, so that swallowed touches can be struck out without changing the caller's list.
    std::vector<Touch*> remaining = touches;

    for (EventListener* base : ordered(ListenerKind::TouchOneByOne)) {
        auto* l = static_cast<TouchOneByOneListener*>(base);
        for (auto it = remaining.begin(); it != remaining.end();) {
            Touch* t = *it;
            bool claimed = false;
            auto c = std::find(l->claimed_.begin(), l->claimed_.end(), t->id());
            if (phase == TouchPhase::Began) {
                // The claim is kept by touch id, which is how later phases find their way back to
                // this listener.
                if (l->onBegan && l->onBegan(t)) { l->claimed_.push_back(t->id()); claimed = true; }
            } else if (c != l->claimed_.end()) {
                claimed = true;
                if (phase == TouchPhase::Moved && l->onMoved) l->onMoved(t);
                if (phase == TouchPhase::Ended && l->onEnded) l->onEnded(t);
                if (phase == TouchPhase::Cancelled && l->onCancelled) l->onCancelled(t);
                if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
                    // Searched for again because the handler may have changed the claims, for
                    // instance through a nested dispatch, leaving the earlier iterator invalid.
                    auto again = std::find(l->claimed_.begin(), l->claimed_.end(), t->id());
                    if (again != l->claimed_.end()) l->claimed_.erase(again);
                }
            }
            if (claimed && l->swallow) it = remaining.erase(it); else ++it;
            if (l->removed_) break;
        }
        if (remaining.empty()) break;
    }

    if (!remaining.empty()) {
        // Ranked anew, so changes made by the one-by-one handlers count here. These listeners
        // receive only the touches nobody swallowed.
        for (EventListener* base : ordered(ListenerKind::TouchAllAtOnce)) {
            auto* l = static_cast<TouchAllAtOnceListener*>(base);
            if (l->removed_ || !l->enabled_) continue;
            switch (phase) {
                case TouchPhase::Began: if (l->onBegan) l->onBegan(remaining); break;
                case TouchPhase::Moved: if (l->onMoved) l->onMoved(remaining); break;
                case TouchPhase::Ended: if (l->onEnded) l->onEnded(remaining); break;
                case TouchPhase::Cancelled: if (l->onCancelled) l->onCancelled(remaining); break;
            }
        }
    }
    --dispatching_;
    purge();
}

void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    ++dispatching_;
    for (EventListener* base : ordered(ListenerKind::Keyboard)) {
        auto* l = static_cast<KeyListener*>(base);
        if (l->removed_ || !l->enabled_) continue;
        const KeyCode heard = key == KeyCode::Escape && !l->hearsEscape ? KeyCode::Back : key;
        if (pressed && l->onPressed) l->onPressed(heard);
        if (!pressed && l->onReleased) l->onReleased(heard);
        // Stops the key even if this listener has no handler for it.
        if (l->swallow) break;
    }
    // A count rather than a flag: a dispatch started inside a handler must not let the purge run
    // while the outer one is walking.
    --dispatching_;
    purge();
}

}  // namespace eng
