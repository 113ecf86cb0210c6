#include "scene/KeepLoaded.h"

#include "render/RenderContext.h"
#include "render/RenderQueue.h"
#include "render/Texture.h"
#include "scene/SceneContext.h"

namespace eng {

KeepLoaded* KeepLoaded::create(const std::vector<std::string>& imageNames) {
    auto* node = new KeepLoaded();
    for (const std::string& name : imageNames) node->textures_.push_back(SceneContext::get().textures.get(name));
    return node;
}

KeepLoaded* KeepLoaded::createOnOnePage(const std::vector<std::string>& imageNames, const std::string& pageName) {
    auto* node = create(imageNames);
    node->names_ = imageNames;
    node->pageName_ = pageName;
    return node;
}

KeepLoaded::~KeepLoaded() = default;

void KeepLoaded::gatherNow() {
    if (pageName_.empty()) return;
    gathered_ = SceneContext::get().textures.gather(names_, pageName_);
    pageName_.clear();
    names_.clear();
}

void KeepLoaded::onEnter() {
    Node::onEnter();
    // Where frames are drawn, the page is made as its screen starts: after the screen before it
    // has let its art go, and before any sprite of the first frame asks for its own page. A run
    // that has drawn nothing yet (the autopilot, the headless driver before its first picture)
    // makes it with the first frame it draws, if any.
    if (RenderContext::get().anyDrawn) gatherNow();
}

void KeepLoaded::draw(RenderQueue& queue, const Affine&, uint8_t, Color3B) {
    gatherNow();
    if (gathered_ && gathered_->page()) queue.keepLoaded(gathered_->page().get());
    for (const auto& t : textures_) queue.keepLoaded(t.get());
}

}  // namespace eng
