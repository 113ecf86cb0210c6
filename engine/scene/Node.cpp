/*
 * Keeps a tree of reference-counted nodes and works out where and in what order they draw. Adding
 * a child retains it and, under a running parent, enters it; detaching exits it, optionally cleans
 * it up and releases it. Drawing walks the tree from visit, which multiplies cached local
 * transforms downwards and takes the children from a lazily sorted list. Actions and timers are
 * passed on to the managers in SceneContext, though the node itself owns its actions.
 */
#include "scene/Node.h"

#include <algorithm>
#include <cmath>

#include "scene/ActionBase.h"
#include "scene/SceneContext.h"
#include "base/Log.h"
#include "render/RenderQueue.h"
#include "scene/Scene.h"

namespace eng {

namespace {
// Starts at 1 and is shared by all parents, so a later insertion has the higher number wherever it
// happens.
uint64_t nextArrival() {
    static uint64_t counter = 0;
    return ++counter;
}
}  // namespace

Node::Node() = default;

Node* Node::create() { return new Node(); }

Node::~Node() {
    // A child that someone else still retains outlives this node, so its parent link is cleared
    // before the release.
    for (Node* c : children_) {
        c->parent_ = nullptr;
        c->release();
    }
    SceneContext::get().scheduler.unscheduleAll(this);
    // Listeners hold a plain pointer to their node, which would dangle after this.
    SceneContext::get().events.removeListenersFor(this);
}

void Node::addChild(Node* child) { addChild(child, child ? child->z_ : 0); }

void Node::addChild(Node* child, int z) { insertChild(child, z); }

void Node::addChild(Node* child, int z, int tag) {
    if (!child) return;
    // Set before the insertion, so an onEnter run by it already sees the tag.
    child->tag_ = tag;
    insertChild(child, z);
}

void Node::addChild(Node* child, int z, const std::string& name) {
    if (!child) return;
    child->name_ = name;
    insertChild(child, z);
}

void Node::insertChild(Node* child, int z) {
    if (!child || child == this) return;
    if (child->parent_) {
        ENG_LOG("addChild: node already has a parent; ignored");
        return;
    }
    child->retain();
    child->parent_ = this;
    child->z_ = z;
    // A fresh number on each insertion puts a re-added node behind its equals in z, thus drawn
    // after them.
    child->arrival_ = nextArrival();
    children_.push_back(child);
    // The newest child with the highest z draws last: it joins the drawing order without a sort
    // (path dots are added and eaten every frame on layers of hundreds).
    if (!sortDirty_ && sorted_.size() + 1 == children_.size() && (sorted_.empty() || sorted_.back()->z_ <= z))
        sorted_.push_back(child);
    else
        sortDirty_ = true;
    // Comes last, when the parent link and both child lists are up to date, because onEnter may
    // look at the tree or change it.
    if (running_) child->onEnter();
}

void Node::detachChild(size_t index, bool doCleanup) {
    Node* child = children_[index];
    // Exit and cleanup run while the child is still linked, so they can still reach its parent and
    // scene.
    if (child->running_) child->onExit();
    if (doCleanup) child->cleanup();
    child->parent_ = nullptr;
    children_.erase(children_.begin() + long(index));
    // The others keep their order.
    if (!sortDirty_) {
        auto it = std::find(sorted_.begin(), sorted_.end(), child);
        if (it != sorted_.end()) sorted_.erase(it);
        else sortDirty_ = true;
    }
    // Must stay last: this may destroy the child.
    child->release();
}

void Node::removeFromParent(bool doCleanup) {
    if (parent_) parent_->removeChild(this, doCleanup);
}

void Node::removeChild(Node* child, bool doCleanup) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) detachChild(size_t(it - children_.begin()), doCleanup);
}

void Node::removeChildByTag(int tag, bool doCleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, doCleanup);
}

void Node::removeAllChildren(bool doCleanup) {
    while (!children_.empty()) detachChild(children_.size() - 1, doCleanup);
}

Node* Node::getChildByTag(int tag) const {
    for (Node* c : children_) if (c->tag_ == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : children_) if (c->name_ == name) return c;
    return nullptr;
}

// Climbs to the root and casts it; a detached branch gives null, and the event dispatcher then
// passes over its listeners.
Scene* Node::scene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

// Sorts only when the order is stale. With z 1, 0, 0 and arrivals 4, 5, 6 the order becomes 5, 6,
// 4. The reference is to the live list, which adding or removing children changes.
const std::vector<Node*>& Node::sortedChildren() {
    if (sortDirty_ || sorted_.size() != children_.size()) {
        sorted_ = children_;
        std::stable_sort(sorted_.begin(), sorted_.end(), [](Node* a, Node* b) {
            if (a->z_ != b->z_) return a->z_ < b->z_;
            return a->arrival_ < b->arrival_;
        });
        sortDirty_ = false;
    }
    return sorted_;
}

void Node::setLocalZOrder(int z) {
    if (z_ == z) return;
    z_ = z;
    // The arrival number stays as it was, so among equals in its new z the node is placed by when
    // it was added, not by when its z changed.
    if (parent_) parent_->sortDirty_ = true;
}

// A hidden ancestor hides the node too; opacity and being in a scene play no part.
bool Node::isShown() const {
    for (const Node* n = this; n; n = n->parent_) if (!n->visible_) return false;
    return true;
}

// Rebuilt only while dirty_ is set, so whatever changes an input used here must set it.
Affine Node::nodeToParentTransform() const {
    if (!dirty_) return local_;
    // Scale and rotation pivot on the anchor point of the content.
    Vec2 pivot{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    // When the anchor is ignored, position_ means the content's bottom-left corner at scale 1
    // without rotation; adding the pivot lets one formula serve both cases.
    Vec2 pos = ignoreAnchor_ ? position_ + pivot : position_;
    float r = degToRad(rotation_);
    float c = std::cos(r), s = std::sin(r);
    // The turn about the y axis is only a horizontal squeeze: 60 degrees halves the width, 180
    // mirrors it.
    float sx = scaleX_ * std::cos(degToRad(rotationY_));
    float sy = scaleY_;
    // Clockwise rotation on a y-up screen.
    Affine m;
    m.a = c * sx;
    m.b = -s * sx;
    m.c = s * sy;
    m.d = c * sy;
    // Chosen so that the pivot lands on pos. Content 100 by 50, anchor 0.5, 0.5, scale 2 and
    // position 200, 100 give pivot 50, 25 and tx, ty 100, 50; the pivot then maps to 200, 100.
    m.tx = pos.x - (m.a * pivot.x + m.c * pivot.y);
    m.ty = pos.y - (m.b * pivot.x + m.d * pivot.y);
    local_ = m;
    dirty_ = false;
    return m;
}

Affine Node::nodeToWorldTransform() const {
    Affine m = nodeToParentTransform();
    // The ancestor goes on the left because the child's transform applies first.
    for (const Node* p = parent_; p; p = p->parent_) m = p->nodeToParentTransform() * m;
    return m;
}

Vec2 Node::convertToWorldSpace(Vec2 p) const { return nodeToWorldTransform().apply(p); }

Vec2 Node::convertToNodeSpace(Vec2 p) const { return worldToNodeTransform().apply(p); }

Vec2 Node::worldPosition() const {
    return convertToWorldSpace({anchor_.x * contentSize_.width, anchor_.y * contentSize_.height});
}

Rect Node::boundingBox() const {
    // A zero scale on either axis gives an empty box at the position, even if the other axis is
    // not zero.
    if (scaleX_ == 0 || scaleY_ == 0) return Rect(position_.x, position_.y, 0, 0);
    return nodeToParentTransform().applyRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

Rect Node::worldBoundingBox() const {
    if (scaleX_ == 0 || scaleY_ == 0) { Vec2 w = worldPosition(); return Rect(w.x, w.y, 0, 0); }
    return nodeToWorldTransform().applyRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// The pointer returned is not owned; it lasts until the action is retired and the manager empties
// its graveyard. Started from a call-back with 0.01 s of a 0.016 s frame left, the action is
// stepped by 0.01 in that same frame.
Action* Node::runAction(ActionPtr action) {
    if (!action) return nullptr;
    Action* raw = action.get();
    actions_.push_back(std::move(action));
    raw->startWithTarget(this);
    SceneContext::get().actions.add(this);
    SceneContext::get().actions.started(this, raw);
    return raw;
}

void Node::stopAllActions() {
    for (auto& a : actions_) {
        if (!a) continue;
        a->stop();
        // Moving out leaves a null slot instead of erasing it, since the manager may be walking
        // this list by index; its update removes the nulls. Retiring keeps alive an action that is
        // stopped from within its own step.
        SceneContext::get().actions.retire(std::move(a));
    }
}

void Node::stopAction(Action* action) {
    for (auto& a : actions_) {
        if (a.get() == action) {
            a->stop();
            SceneContext::get().actions.retire(std::move(a));
            return;
        }
    }
}

void Node::stopActionByTag(int tag) {
    for (auto& a : actions_) {
        if (a && a->tag() == tag) {
            a->stop();
            SceneContext::get().actions.retire(std::move(a));
            return;
        }
    }
}

Action* Node::getActionByTag(int tag) const {
    for (auto& a : actions_) if (a && a->tag() == tag) return a.get();
    return nullptr;
}

int Node::numberOfRunningActions() const {
    // Skips the null slots of stopped actions, so the count can be below the list's size.
    return int(std::count_if(actions_.begin(), actions_.end(), [](auto& a) { return a && !a->isDone(); }));
}

void Node::scheduleUpdate() { SceneContext::get().scheduler.scheduleUpdate(this); }
void Node::unscheduleUpdate() { SceneContext::get().scheduler.unscheduleUpdate(this); }

void Node::schedule(const std::string& key, std::function<void(float)> fn, float interval, unsigned repeat, float delay) {
    SceneContext::get().scheduler.schedule(this, key, std::move(fn), interval, repeat, delay, delay > 0);
}

void Node::pauseTimer(const std::string& key) { SceneContext::get().scheduler.setTimerPaused(this, key, true); }
void Node::resumeTimer(const std::string& key) { SceneContext::get().scheduler.setTimerPaused(this, key, false); }

void Node::scheduleOnce(const std::string& key, std::function<void(float)> fn, float delaySeconds) {
    // Interval and repeat are 0, and the last flag is true even for a zero delay, unlike in
    // schedule.
    SceneContext::get().scheduler.schedule(this, key, std::move(fn), 0, 0, delaySeconds, true);
}

void Node::unschedule(const std::string& key) { SceneContext::get().scheduler.unschedule(this, key); }
void Node::unscheduleAll() { SceneContext::get().scheduler.unscheduleAll(this); }
bool Node::isScheduled(const std::string& key) const { return SceneContext::get().scheduler.isScheduled(this, key); }

void Node::pause() { paused_ = true; }
void Node::resume() { paused_ = false; }

void Node::onEnter() {
    // Set before the walk, so a child added meanwhile is entered by insertChild; the checks below
    // keep any child from being entered twice.
    running_ = true;
    // Children may be added or removed by a child's onEnter: walk a copy.
    std::vector<Ref<Node>> kids(children_.begin(), children_.end());
    for (auto& c : kids) if (c->parent_ == this && !c->running_) c->onEnter();
}

void Node::onExit() {
    std::vector<Ref<Node>> kids(children_.begin(), children_.end());
    for (auto& c : kids) if (c->parent_ == this && c->running_) c->onExit();
    // Cleared after the children have exited, the reverse of onEnter.
    running_ = false;
}

// Ends actions and timers in the whole subtree; event listeners stay until the node is destroyed.
void Node::cleanup() {
    stopAllActions();
    unscheduleAll();
    for (Node* c : children_) c->cleanup();
}

void Node::visit(RenderQueue& queue, const Affine& parentWorld, uint8_t parentOpacity, Color3B parentColor) {
    if (!visible_) return;
    Affine world = parentWorld * nodeToParentTransform();
    // Opacity 128 under a parent at 128 gives 64. Without cascading the parent's value is ignored,
    // but this node's own is still passed down.
    uint8_t op = cascadeOpacity_ ? uint8_t(opacity_ * parentOpacity / 255) : opacity_;
    Color3B col = color_;
    if (cascadeColor_) col = {uint8_t(col.r * parentColor.r / 255), uint8_t(col.g * parentColor.g / 255), uint8_t(col.b * parentColor.b / 255)};
    // Needs the matching popClip at the end, so nothing in between may return early.
    if (clipping_) queue.pushClip(world.applyRect(Rect(0, 0, contentSize_.width, contentSize_.height)));
    const auto& kids = sortedChildren();
    // White leaves the children's own colours unchanged by the multiplication.
    Color3B passColor = cascadeColor_ ? col : Color3B::white();
    size_t i = 0;
    // Children with negative z draw behind this node's own content, the rest over it. The
    // dispatcher's drawKey encodes this same order, so the two must change together.
    for (; i < kids.size() && kids[i]->z_ < 0; ++i) kids[i]->visit(queue, world, op, passColor);
    draw(queue, world, op, col);
    for (; i < kids.size(); ++i) kids[i]->visit(queue, world, op, passColor);
    if (clipping_) queue.popClip();
}

}  // namespace eng
