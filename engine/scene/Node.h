#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Color.h"
#include "base/Geometry.h"
#include "base/Object.h"

namespace eng {

class Action;
class Scene;
class RenderQueue;
using ActionPtr = std::unique_ptr<Action>;

constexpr unsigned kRepeatForever = 0xFFFFFFFEu;
constexpr int kNoTag = -1;

/// A node of the scene tree. Position is the anchor's position in the parent; rotation in
/// degrees, clockwise. Parents own their children.
class Node : public Object {
public:
    static Node* create();
    ~Node() override;

    /// Type shown by the driver (Sprite, Label, Layer, ...).
    virtual const char* typeName() const { return "Node"; }
    /// Game class of this node for the driver (empty when it has none).
    const std::string& className() const { return className_; }
    void setClassName(std::string name) { className_ = std::move(name); }

    // Tree.
    void addChild(Node* child);
    void addChild(Node* child, int z);
    void addChild(Node* child, int z, int tag);
    void addChild(Node* child, int z, const std::string& name);
    void removeFromParent(bool cleanup = true);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    const std::vector<Node*>& children() const { return children_; }
    size_t childCount() const { return children_.size(); }
    Node* parent() const { return parent_; }
    /// The scene this node hangs in, or null.
    Scene* scene() const;
    /// Children in drawing order (z, then insertion).
    const std::vector<Node*>& sortedChildren();

    // Properties.
    void setPosition(Vec2 p) { position_ = p; dirty_ = true; }
    void setPosition(float x, float y) { setPosition({x, y}); }
    Vec2 position() const { return position_; }
    void setPositionX(float x) { setPosition({x, position_.y}); }
    void setPositionY(float y) { setPosition({position_.x, y}); }
    void setAnchorPoint(Vec2 a) { anchor_ = a; dirty_ = true; }
    Vec2 anchorPoint() const { return anchor_; }
    virtual void setContentSize(Size s) { contentSize_ = s; dirty_ = true; }
    Size contentSize() const { return contentSize_; }
    void setScale(float s) { scaleX_ = scaleY_ = s; dirty_ = true; }
    void setScale(float sx, float sy) { scaleX_ = sx; scaleY_ = sy; dirty_ = true; }
    void setScaleX(float s) { scaleX_ = s; dirty_ = true; }
    void setScaleY(float s) { scaleY_ = s; dirty_ = true; }
    float scale() const { return scaleX_; }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    void setRotation(float degrees) { rotation_ = degrees; dirty_ = true; }
    float rotation() const { return rotation_; }
    /// Turn about the vertical axis (degrees): shows as the width scaled by its cosine.
    void setRotationY(float degrees) { rotationY_ = degrees; dirty_ = true; }
    float rotationY() const { return rotationY_; }
    void setLocalZOrder(int z);
    int localZOrder() const { return z_; }
    void setTag(int tag) { tag_ = tag; }
    int tag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& name() const { return name_; }
    void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    /// Visible and every ancestor visible.
    bool isShown() const;
    void setOpacity(uint8_t o) { opacity_ = o; }
    uint8_t opacity() const { return opacity_; }
    void setColor(Color3B c) { color_ = c; }
    Color3B color() const { return color_; }
    /// Children multiply their opacity by their parent's (on by default).
    void setCascadeOpacity(bool on) { cascadeOpacity_ = on; }
    /// Children multiply their colour by their parent's (off by default).
    void setCascadeColor(bool on) { cascadeColor_ = on; }
    /// Layers and scenes place their bottom-left corner at their position but still scale and
    /// rotate about their anchor.
    void setIgnoreAnchorForPosition(bool on) { ignoreAnchor_ = on; dirty_ = true; }
    bool ignoresAnchorForPosition() const { return ignoreAnchor_; }
    /// Clip children (and self) to this node's bounding box in world space.
    void setClipping(bool on) { clipping_ = on; }
    bool clipping() const { return clipping_; }

    // Transforms.
    Affine nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;
    Affine worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    /// World position of the anchor.
    Vec2 worldPosition() const;
    /// Content rectangle carried to the parent's space (axis aligned). Empty at scale 0.
    Rect boundingBox() const;
    /// The same rectangle in world space.
    Rect worldBoundingBox() const;

    // Actions.
    Action* runAction(ActionPtr action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    int numberOfRunningActions() const;

    // Scheduling (timers run only while the node is running and not paused).
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt) {}
    void schedule(const std::string& key, std::function<void(float)> fn, float interval = 0,
                  unsigned repeat = kRepeatForever, float delay = 0);
    void scheduleOnce(const std::string& key, std::function<void(float)> fn, float delay);
    void unschedule(const std::string& key);
    void unscheduleAll();
    bool isScheduled(const std::string& key) const;
    /// Holds one of this node's timers where it stands, and lets it run on again.
    void pauseTimer(const std::string& key);
    void resumeTimer(const std::string& key);

    /// Freezes this node's actions, timers and listeners (not its children's).
    void pause();
    void resume();
    bool isPaused() const { return paused_; }

    // Lifecycle.
    virtual void onEnter();
    virtual void onExit();
    bool isRunning() const { return running_; }
    /// Running, not paused: timers, actions and listeners of this node are live.
    bool isActive() const { return running_ && !paused_; }
    /// Stops actions and timers of this node and its subtree.
    virtual void cleanup();

    // Drawing.
    virtual void visit(RenderQueue& queue, const Affine& parentWorld, uint8_t parentOpacity, Color3B parentColor);
    virtual void draw(RenderQueue& queue, const Affine& world, uint8_t opacity, Color3B color) {}

    /// Frame-stamp used by the event dispatcher for drawing-order priority.
    int drawOrder() const { return drawOrder_; }
    void setDrawOrder(int o) { drawOrder_ = o; }

    // Action bookkeeping (used by the action manager).
    std::vector<ActionPtr>& actionList() { return actions_; }

protected:
    Node();

private:
    void insertChild(Node* child, int z);
    void detachChild(size_t index, bool cleanup);

    std::string className_;
    std::string name_;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    std::vector<Node*> sorted_;
    bool sortDirty_ = true;
    uint64_t arrival_ = 0;

    Vec2 position_;
    Vec2 anchor_{0, 0};
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0, rotationY_ = 0;
    int z_ = 0;
    int tag_ = kNoTag;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;
    bool cascadeOpacity_ = true;
    bool cascadeColor_ = false;
    bool ignoreAnchor_ = false;
    bool clipping_ = false;
    bool running_ = false;
    bool paused_ = false;
    mutable bool dirty_ = true;
    mutable Affine local_;
    int drawOrder_ = 0;

    std::vector<ActionPtr> actions_;
};

}  // namespace eng
