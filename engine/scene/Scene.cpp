/*
 * Builds the layers and scenes that form the base of a screen, and fills colour layers with one
 * stretched white quad.
 */
#include "scene/Scene.h"

#include "scene/SceneContext.h"
#include "render/RenderQueue.h"
#include "render/Texture.h"

namespace eng {

Layer::Layer() {
    // Position then refers to the bottom-left corner, while the centred anchor still serves
    // scaling and rotation.
    setIgnoreAnchorForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(SceneContext::get().visibleSize);
}

Layer* Layer::create() { return new Layer(); }

Scene::Scene() = default;
Scene* Scene::create() { return new Scene(); }

ColorLayer::ColorLayer(Color4B c) {
    // The fill is kept in the node's ordinary colour and opacity, not in fields of its own.
    setColor({c.r, c.g, c.b});
    setOpacity(c.a);
}

ColorLayer* ColorLayer::create(Color4B color) { return new ColorLayer(color); }

ColorLayer* ColorLayer::create(Color4B color, float w, float h) {
    auto* l = new ColorLayer(color);
    l->setContentSize({w, h});
    return l;
}

void ColorLayer::draw(RenderQueue& queue, const Affine& world, uint8_t opacity, Color3B color) {
    Size s = contentSize();
    // Corners run counter-clockwise from the bottom left.
    Vec2 corners[4] = {world.apply({0, 0}), world.apply({s.width, 0}), world.apply({s.width, s.height}),
                       world.apply({0, s.height})};
    queue.addQuad(SceneContext::get().whiteTexture(), corners, 0, 0, 1, 1, {color.r, color.g, color.b, opacity});
}

}  // namespace eng
