#include "scene/KeepLoaded.h"

#include <algorithm>

#include "render/RenderContext.h"
#include "render/RenderQueue.h"
#include "render/Texture.h"
#include "scene/SceneContext.h"

namespace eng {

KeepLoaded* KeepLoaded::create(const std::vector<std::string>& imageNames) {
    auto* node = new KeepLoaded();
    // Each image once, however often it is named: the list is walked every frame.
    for (const std::string& name : imageNames) {
        std::shared_ptr<Texture> t = SceneContext::get().textures.get(name);
        if (std::find(node->textures_.begin(), node->textures_.end(), t) == node->textures_.end())
            node->textures_.push_back(std::move(t));
    }
    return node;
}

KeepLoaded* KeepLoaded::createOnOnePage(const std::vector<std::string>& imageNames, const std::string& pageName) {
    auto* node = create(imageNames);
    node->names_ = imageNames;
    node->pageName_ = pageName;
    node->wanted_ = true;
    return node;
}

KeepLoaded::~KeepLoaded() = default;

void KeepLoaded::gatherNow() {
    if (!wanted_) return;
    wanted_ = false;
    gathered_ = SceneContext::get().textures.gather(names_, pageName_);
}

void KeepLoaded::onEnter() {
    Node::onEnter();
    // Where frames are drawn, the page is made as its screen starts, before any sprite of the
    // first frame asks for its own page. A run that has drawn nothing yet (the autopilot, the
    // headless driver before its first picture) makes it with the first frame it draws, if any.
    if (RenderContext::get().anyDrawn) gatherNow();
}

void KeepLoaded::onExit() {
    // The page goes as its screen leaves, not when the screen is freed later on: the next
    // screen's page (the next level's field, mostly the same images) is made as it enters.
    if (!pageName_.empty()) {
        gathered_.reset();
        wanted_ = true;
    }
    Node::onExit();
}

void KeepLoaded::draw(RenderQueue& queue, const Affine&, uint8_t, Color3B) {
    gatherNow();
    if (gathered_ && gathered_->page()) queue.keepLoaded(gathered_->page().get());
    for (const auto& t : textures_) queue.keepLoaded(t.get());
}

}  // namespace eng
