/*
 * Keeps one process-wide list of nodes drawn over the game and hangs them in whichever scene is
 * running. Adding a node starts a single repeating scheduler job that moves listed nodes to a new
 * scene, cancels that scene's scale and stops itself once the list is empty. Being in the list is
 * what counts as shown, whether or not a scene holds the node at that moment. Delayed callbacks
 * use the same scheduler, and the helpers at the end build nodes and tie key and touch handlers to
 * them.
 */
#include "desktop/Overlay.h"

#include <algorithm>
#include <vector>

#include "app/Director.h"
#include "scene/Events.h"
#include "scene/Label.h"
#include "scene/Scene.h"

namespace kits::desktop {

namespace {
struct Entry {
    // The list's own reference keeps the node alive while it has no parent, between two scenes.
    eng::Ref<eng::Node> node;
    int z;
};
std::vector<Entry>& entries() {
    static std::vector<Entry> list;
    return list;
}
const char* kAttachKey = "kits.overlay.attach";
// Gives each later() call its own scheduler key, so that several can be pending side by side.
int gLaterCount = 0;

void attach() {
    eng::Scene* scene = eng::Director::instance().runningScene();
    auto& list = entries();
    for (auto& e : list) {
        eng::Node* n = e.node.get();
        // With no scene running the node is only detached; it stays listed and is hung up again
        // when a scene appears.
        if (!scene) {
            n->removeFromParent(false);
            continue;
        }
        if (n->parent() != scene) {
            n->removeFromParent(false);
            scene->addChild(n, e.z);
        }
        // Undo the scene's own scale so the overlay keeps to the window.
        float sx = std::max(scene->scaleX(), 1e-4f), sy = std::max(scene->scaleY(), 1e-4f);
        // A scene at scale 0.8 gives its overlay 1 / 0.8 = 1.25, and 0.8 * 1.25 = 1. The floor of
        // 1e-4 keeps the division finite when the scene is scaled to 0.
        n->setScale(1 / sx, 1 / sy);
        n->setPosition({0, 0});
        n->setPosition(scene->convertToNodeSpace({0, 0}));
    }
    if (list.empty()) eng::Director::instance().scheduler().unschedule(nullptr, kAttachKey);
}
}  // namespace

void Overlay::add(eng::Node* node, int z) {
    // Adding a node that is already listed changes nothing, not even its z.
    if (!node || contains(node)) return;
    entries().push_back({eng::Ref<eng::Node>(node), z});
    auto& sched = eng::Director::instance().scheduler();
    if (!sched.isScheduled(nullptr, kAttachKey))
        sched.schedule(nullptr, kAttachKey, [](float) { attach(); }, 0, eng::kRepeatForever, 0, false);
    // Hangs the node up at once instead of waiting for the job's first run.
    attach();
}

void Overlay::remove(eng::Node* node) {
    auto& list = entries();
    auto it = std::find_if(list.begin(), list.end(), [&](const Entry& e) { return e.node.get() == node; });
    if (it == list.end()) return;
    // Erasing the entry drops the list's reference, so this one keeps the node alive until it has
    // left its parent.
    eng::Ref<eng::Node> keep = it->node;
    list.erase(it);
    keep->removeFromParent(true);
}

bool Overlay::contains(const eng::Node* node) {
    for (auto& e : entries()) if (e.node.get() == node) return true;
    return false;
}

void Overlay::clear() {
    // The list is emptied before the nodes are detached, so contains() and find() no longer report
    // them during the removal.
    auto list = std::move(entries());
    entries().clear();
    for (auto& e : list) e.node->removeFromParent(true);
    eng::Director::instance().scheduler().unschedule(nullptr, kAttachKey);
}

eng::Node* Overlay::find(const std::string& name) {
    for (auto& e : entries()) if (e.node->name() == name) return e.node.get();
    return nullptr;
}

void Overlay::onFrame(const std::string& key, std::function<void(float)> fn) {
    eng::Director::instance().scheduler().schedule(nullptr, key, std::move(fn), 0, eng::kRepeatForever, 0, false);
}

void Overlay::stopFrame(const std::string& key) { eng::Director::instance().scheduler().unschedule(nullptr, key); }

void Overlay::later(std::function<void()> fn, float delay) {
    std::string key = "kits.later." + std::to_string(++gLaterCount);
    eng::Director::instance().scheduler().schedule(
        nullptr, key, [fn = std::move(fn)](float) { fn(); }, delay, 0, 0, false);
}

eng::Node* makeRoot(const std::string& name) {
    eng::Node* root = eng::Node::create();
    root->setName(name);
    root->setClassName(name);
    root->setAnchorPoint({0, 0});
    root->setContentSize(eng::Director::instance().visibleSize());
    return root;
}

eng::Node* makeRect(eng::Rect rect, eng::Color4B color) {
    auto* layer = eng::ColorLayer::create(color, rect.size.width, rect.size.height);
    layer->setPosition(rect.origin);
    return layer;
}

eng::Label* makeText(const std::string& text, float size, eng::Vec2 at, eng::Color3B color) {
    auto* label = eng::Label::createWithTTF(text, kOverlayFont, size, {}, eng::TextAlign::Center);
    label->setPosition(at);
    label->setColor(color);
    return label;
}

void closeOnBack(eng::Node* node, std::function<void()> onClose) {
    auto keys = std::make_unique<eng::KeyListener>();
    eng::Node* raw = node;
    keys->onReleased = [raw, onClose = std::move(onClose)](eng::KeyCode key) {
        // contains() only compares addresses, so the plain pointer is not followed before the node
        // is known to be listed.
        if (key != eng::KeyCode::Back || !Overlay::contains(raw)) return;
        eng::Ref<eng::Node> keep(raw);
        Overlay::later([keep, onClose] {
            // Asked again because the overlay may have gone since the key, for instance through a
            // second Back in the same frame; onClose then runs only once.
            if (!Overlay::contains(keep.get())) return;
            Overlay::remove(keep.get());
            if (onClose) onClose();
        });
    };
    eng::Director::instance().events().add(std::move(keys), node);
}

void takeTouches(eng::Node* node, std::function<void(eng::Vec2)> onTap) {
    auto l = std::make_unique<eng::TouchOneByOneListener>();
    l->swallow = true;
    l->onBegan = [](eng::Touch*) { return true; };
    // An empty onTap is allowed: touches are still taken, with no further effect.
    l->onEnded = [onTap = std::move(onTap)](eng::Touch* t) { if (onTap) onTap(t->location()); };
    eng::Director::instance().events().add(std::move(l), node);
}

}  // namespace kits::desktop
