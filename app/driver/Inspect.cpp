/*
 * Describes the scene graph and the frame timings as JSON for the driver. dumpScene walks the tree
 * from the scene down, has nodeJson describe each node, and keeps those that pass matches. Filters
 * are tested on the finished JSON, so a filter field must be a key that nodeJson writes for every
 * node. takeFrameStats stands apart and only reads the director's figures.
 */
#include "driver/Inspect.h"

#include <cmath>
#include <functional>

#include "app/Director.h"
#include "scene/Label.h"
#include "scene/ProgressBar.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

using nlohmann::json;

namespace {

json pair(float a, float b) { return json::array({a, b}); }

json nodeJson(eng::Node* n, int id, int parent) {
    json j;
    j["id"] = id;
    j["parent"] = parent < 0 ? json(nullptr) : json(parent);
    j["type"] = n->typeName();
    j["class"] = n->className().empty() ? json(nullptr) : json(n->className());
    j["name"] = n->name();
    j["tag"] = n->tag();
    j["z"] = n->localZOrder();
    // Stays null for a node that is neither a sprite nor a progress bar with a sprite, so an image
    // filter can't match it.
    json image = nullptr;
    if (auto* s = dynamic_cast<eng::Sprite*>(n)) image = s->imageName();
    else if (auto* p = dynamic_cast<eng::ProgressBar*>(n); p && p->sprite()) image = p->sprite()->imageName();
    j["image"] = image;
    auto* label = dynamic_cast<eng::Label*>(n);
    // Null means the node is no label, while a label without text gives an empty string.
    j["text"] = label ? json(label->string()) : json(nullptr);
    j["pos"] = pair(n->position().x, n->position().y);
    eng::Vec2 w = n->worldPosition();
    j["world"] = pair(w.x, w.y);
    eng::Rect b = n->worldBoundingBox();
    // Origin and size, not two corners.
    j["bbox"] = json::array({b.origin.x, b.origin.y, b.size.width, b.size.height});
    j["scale"] = pair(n->scaleX(), n->scaleY());
    j["rot"] = n->rotation();
    j["visible"] = n->isVisible();
    j["shown"] = n->isShown();
    j["opacity"] = n->opacity();
    eng::Color3B c = n->color();
    j["color"] = json::array({c.r, c.g, c.b});
    j["actions"] = n->numberOfRunningActions();
    j["paused"] = n->isPaused();
    // Beyond the contract: handy when placing or hit-testing.
    j["size"] = pair(n->contentSize().width, n->contentSize().height);
    j["anchor"] = pair(n->anchorPoint().x, n->anchorPoint().y);
    // Written only when not zero, so a check on this path fails for a node without the rotation.
    if (n->rotationY() != 0) j["rotY"] = n->rotationY();
    if (auto* p = dynamic_cast<eng::ProgressBar*>(n)) j["percentage"] = p->percentage();
    return j;
}

// Every filter must hold, and each compares the whole value. Numbers are compared as text: tag=7
// matches the tag 7 because it dumps as "7". A null field matches nothing, not even the word null.
bool matches(const json& node, const NodeFilters& filters) {
    for (const auto& [field, value] : filters) {
        const json& v = node[field];
        if (v.is_null()) return false;
        if (v.is_string()) { if (v.get<std::string>() != value) return false; }
        else if (v.dump() != value) return false;
    }
    return true;
}

}  // namespace

// These names must remain keys that nodeJson always sets, since matches looks them up without
// testing that they exist.
bool isFilterField(const std::string& f) {
    return f == "image" || f == "text" || f == "name" || f == "tag" || f == "type" || f == "class";
}

// The scene's own class name comes first. Without one, the search goes depth first and takes the
// first layer that has a name, so a layer deep in the first child wins over one directly in the
// second.
json sceneClass(eng::Scene* scene) {
    if (!scene) return nullptr;
    std::function<const eng::Node*(const eng::Node*)> first = [&](const eng::Node* n) -> const eng::Node* {
        for (const eng::Node* c : n->children()) {
            if (dynamic_cast<const eng::Layer*>(c) && !c->className().empty()) return c;
            if (const eng::Node* d = first(c)) return d;
        }
        return nullptr;
    };
    if (!scene->className().empty()) return scene->className();
    const eng::Node* layer = first(scene);
    return layer ? json(layer->className()) : json(nullptr);
}

json dumpScene(const NodeFilters& filters, double seconds) {
    auto& director = eng::Director::instance();
    eng::Scene* scene = director.upcomingScene();
    json out;
    out["scene"] = sceneClass(scene);
    out["transition"] = director.isTransitioning();
    out["t"] = seconds;
    json nodes = json::array();
    if (scene) {
        int next = 0;
        std::function<void(eng::Node*, int)> walk = [&](eng::Node* n, int parent) {
            // Numbered before filtering, so find and dump give a node the same id while the tree
            // is unchanged. With a child holding one node and then a second child, the ids are 0
            // for the scene, then 1, 2 and 3. In filtered output, parent may name a node that
            // isn't listed.
            int id = next++;
            json j = nodeJson(n, id, parent);
            if (matches(j, filters)) nodes.push_back(std::move(j));
            // Copy: the sorted list may be rebuilt while we look at it.
            std::vector<eng::Node*> kids = n->sortedChildren();
            for (eng::Node* c : kids) walk(c, id);
        };
        walk(scene, -1);
    }
    out["nodes"] = std::move(nodes);
    return out;
}

nlohmann::ordered_json takeFrameStats() {
    auto& stats = eng::Director::instance().frameStats();
    const eng::FrameStats::Summary s = stats.take();
    // A tenth of a microsecond is below what the clock can tell apart from noise.
    auto us = [](double v) { return std::round(v * 10) / 10; };
    // Keys in the order the driver's contract writes them.
    return nlohmann::ordered_json{{"frames", s.frames},
            {"cpu_us", {{"p50", us(s.p50)}, {"p99", us(s.p99)}, {"p999", us(s.p999)}, {"max", us(s.max)}}},
            {"draw_calls", stats.drawCalls()},
            {"quads", stats.quads()}};
}
