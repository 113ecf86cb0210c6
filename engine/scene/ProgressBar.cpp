/*
 * Draws part of a sprite's image as a single quad, sized by a percentage. The sprite supplies
 * texture, colour and opacity, while the bar's own transform places the quad.
 */
#include "scene/ProgressBar.h"

#include <algorithm>

#include "render/RenderQueue.h"
#include "render/Texture.h"

namespace eng {

ProgressBar* ProgressBar::create(Sprite* sprite) {
    auto* p = new ProgressBar();
    p->sprite_ = Ref<Sprite>(sprite);
    // The size is copied once here; resizing the sprite later does not resize the bar.
    if (sprite) p->setContentSize(sprite->contentSize());
    return p;
}

void ProgressBar::setPercentage(float p) { percent_ = std::clamp(p, 0.0f, 100.0f); }

void ProgressBar::draw(RenderQueue& queue, const Affine& world, uint8_t opacity, Color3B color) {
    if (!sprite_ || !sprite_->texture() || percent_ <= 0) return;
    float f = percent_ / 100.0f;
    // The shown part grows from the midpoint; axes with rate 0 stay full.
    float wx = rate_.x > 0 ? f : 1.0f, wy = rate_.y > 0 ? f : 1.0f;
    // With midpoint 0.5 at 40 %, x0 is 0.3 and x1 is 0.7, so the bar opens evenly to both sides.
    float x0 = midpoint_.x * (1 - wx), x1 = x0 + wx;
    float y0 = midpoint_.y * (1 - wy), y1 = y0 + wy;
    Size s = contentSize();
    Vec2 c[4] = {world.apply({x0 * s.width, y0 * s.height}), world.apply({x1 * s.width, y0 * s.height}),
                 world.apply({x1 * s.width, y1 * s.height}), world.apply({x0 * s.width, y1 * s.height})};
    Color3B sc = sprite_->color();
    // Dividing by 255 makes 255 the neutral factor for each channel.
    Color4B tint{uint8_t(color.r * sc.r / 255), uint8_t(color.g * sc.g / 255), uint8_t(color.b * sc.b / 255),
                 uint8_t(opacity * sprite_->opacity() / 255)};
    // Texture v runs top-down while node y runs bottom-up.
    queue.addQuad(sprite_->texture(), c, x0, 1 - y1, x1, 1 - y0, tint);
}

}  // namespace eng
