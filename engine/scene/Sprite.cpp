/*
 * Draws an image as one textured quad: setting the image also sets the content size, and that
 * size, put through the world transform, gives the quad's corners.
 */
#include "scene/Sprite.h"

#include "scene/SceneContext.h"
#include "render/RenderQueue.h"
#include "render/Texture.h"

namespace eng {

Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

Sprite* Sprite::create() { return new Sprite(); }

Sprite* Sprite::create(const std::string& name) {
    auto* s = new Sprite();
    s->setImage(name);
    return s;
}

void Sprite::setImage(const std::string& name) {
    imageName_ = name;
    texture_ = SceneContext::get().textures.get(name);
    setContentSize({float(texture_->width()), float(texture_->height())});
}

void Sprite::draw(RenderQueue& queue, const Affine& world, uint8_t opacity, Color3B color) {
    // A sprite created without an image has no texture and queues nothing.
    if (!texture_) return;
    Size s = contentSize();
    Vec2 corners[4] = {world.apply({0, 0}), world.apply({s.width, 0}), world.apply({s.width, s.height}),
                       world.apply({0, s.height})};
    // Flipping swaps texture coordinates and leaves the corners alone: with flipX_ set, u runs
    // from 1 to 0 across the same quad.
    float u0 = flipX_ ? 1 : 0, u1 = flipX_ ? 0 : 1, v0 = flipY_ ? 1 : 0, v1 = flipY_ ? 0 : 1;
    queue.addQuad(texture_.get(), corners, u0, v0, u1, v1, {color.r, color.g, color.b, opacity},
                  additive_ ? BlendMode::Additive : BlendMode::Alpha);
}

}  // namespace eng
