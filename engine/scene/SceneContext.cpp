#include "scene/SceneContext.h"

namespace eng {

SceneContext& SceneContext::get() {
    static SceneContext* context = new SceneContext();  // lives to the end: nodes use it in destructors
    return *context;
}

Texture* SceneContext::whiteTexture() {
    if (!white_) {
        Image img;
        img.width = img.height = 4;
        img.rgba.assign(4 * 4 * 4, 255);
        white_ = std::make_shared<Texture>("white", std::move(img));
    }
    return white_.get();
}

}  // namespace eng
