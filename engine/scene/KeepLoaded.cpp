#include "scene/KeepLoaded.h"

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
    node->gathered_ = SceneContext::get().textures.gather(imageNames, pageName);
    return node;
}

KeepLoaded::~KeepLoaded() = default;

void KeepLoaded::draw(RenderQueue& queue, const Affine&, uint8_t, Color3B) {
    for (const auto& t : textures_) queue.keepLoaded(t.get());
}

}  // namespace eng
