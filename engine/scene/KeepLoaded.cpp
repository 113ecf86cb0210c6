#include "scene/KeepLoaded.h"

#include <algorithm>

#include "render/RenderContext.h"
#include "render/RenderQueue.h"
#include "render/Texture.h"
#include "render/WorkAhead.h"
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
    if (wanted_) {
        wanted_ = false;
        gathered_ = SceneContext::get().textures.planGather(names_, pageName_);
    }
    if (gathered_ && !gathered_->made()) gathered_->finish(RenderContext::get().device);
}

void KeepLoaded::onEnter() {
    Node::onEnter();
    // Where frames are drawn, the page is planned as its screen starts and made over the frames
    // before the screen's first (a fade's first half), before any sprite of that frame asks for
    // its own page; then the images of their own are uploaded. The first frame drawn finishes
    // what is left. A run that has drawn nothing yet (the autopilot, the headless driver before
    // its first picture) makes it with the first frame it draws, if any.
    if (!RenderContext::get().anyDrawn) return;
    if (wanted_) {
        wanted_ = false;
        gathered_ = SceneContext::get().textures.planGather(names_, pageName_);
    }
    std::weak_ptr<GatheredPage> page = gathered_;
    std::vector<std::weak_ptr<Texture>> images(textures_.begin(), textures_.end());
    WorkAhead::get().add([page, images, next = size_t(0)](RenderDevice& device) mutable {
        if (auto p = page.lock(); p && !p->made()) {
            const WorkAhead::Step s = p->step(&device);
            return s == WorkAhead::Step::Done ? WorkAhead::Step::More : s;
        }
        while (next < images.size()) {
            auto image = images[next].lock();
            if (!image) { ++next; continue; }
            const WorkAhead::Step s = image->prepare(device);
            if (s == WorkAhead::Step::Waiting) return s;
            ++next;
            return next < images.size() ? WorkAhead::Step::More : WorkAhead::Step::Done;
        }
        return WorkAhead::Step::Done;
    });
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
