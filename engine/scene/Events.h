#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "base/Geometry.h"
#include "base/Object.h"

namespace eng {

class Node;
class Scene;

/// One finger. Locations are in world space (design points, origin bottom-left).
class Touch {
public:
    int id() const { return id_; }
    Vec2 location() const { return location_; }
    Vec2 previousLocation() const { return previous_; }
    Vec2 startLocation() const { return start_; }
    Vec2 delta() const { return location_ - previous_; }

    int id_ = 0;
    Vec2 location_, previous_, start_;
};

/// Keys the game hears. Escape is a desktop keyboard's: a listener hears it as Back unless it
/// asks for Escape by name (`KeyListener::hearsEscape`), so every screen's Back works with it.
enum class KeyCode { Unknown, Back, Enter, Space, Left, Right, Up, Down, Menu, Escape };

enum class ListenerKind { TouchAllAtOnce, TouchOneByOne, Keyboard };

class EventListener {
public:
    explicit EventListener(ListenerKind kind) : kind_(kind) {}
    virtual ~EventListener() = default;
    ListenerKind kind() const { return kind_; }
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    Node* node() const { return node_; }

private:
    friend class EventDispatcher;
    ListenerKind kind_;
    bool enabled_ = true;
    bool removed_ = false;
    Node* node_ = nullptr;
};

/// Hears every touch of an event at once; never swallows.
class TouchAllAtOnceListener : public EventListener {
public:
    TouchAllAtOnceListener() : EventListener(ListenerKind::TouchAllAtOnce) {}
    using Handler = std::function<void(const std::vector<Touch*>&)>;
    Handler onBegan, onMoved, onEnded, onCancelled;
};

/// Hears touches one at a time; a touch it claims in onBegan comes back to it alone.
class TouchOneByOneListener : public EventListener {
public:
    TouchOneByOneListener() : EventListener(ListenerKind::TouchOneByOne) {}
    std::function<bool(Touch*)> onBegan;
    std::function<void(Touch*)> onMoved, onEnded, onCancelled;
    /// A claimed touch is not passed to listeners below.
    bool swallow = false;

private:
    friend class EventDispatcher;
    std::vector<int> claimed_;
};

class KeyListener : public EventListener {
public:
    KeyListener() : EventListener(ListenerKind::Keyboard) {}
    std::function<void(KeyCode)> onPressed, onReleased;
    /// Keys stop here: listeners of nodes drawn below hear none (a view that covers the game, as
    /// another app's window does on a phone).
    bool swallow = false;
    /// Escape comes as Escape, not as Back (a level pauses on Escape and leaves on Back).
    bool hearsEscape = false;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

/// Delivers input to listeners of the running scene, top-most drawn node first.
class EventDispatcher {
public:
    /// Registers a listener with the drawing-order priority of its node. Returns it.
    template <class L>
    L* add(std::unique_ptr<L> listener, Node* node) {
        L* raw = listener.get();
        addListener(std::unique_ptr<EventListener>(std::move(listener)), node);
        return raw;
    }
    void addListener(std::unique_ptr<EventListener> listener, Node* node);
    /// Where input goes: the scene on top, or null while none takes input (the Director sets it).
    void setStage(std::function<Scene*()> stage) { stage_ = std::move(stage); }
    void removeListener(EventListener* listener);
    void removeListenersFor(Node* node);

    void dispatchTouches(TouchPhase phase, const std::vector<Touch*>& touches);
    void dispatchKey(KeyCode key, bool pressed);

    size_t listenerCount() const { return listeners_.size(); }

private:
    std::vector<EventListener*> ordered(ListenerKind kind);
    void purge();

    std::vector<std::unique_ptr<EventListener>> listeners_;
    std::function<Scene*()> stage_;
    int dispatching_ = 0;
};

}  // namespace eng
