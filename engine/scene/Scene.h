#pragma once
#include "scene/Node.h"

namespace eng {

/// A layer: placed by its bottom-left corner, sized to the visible area, scaling and rotating
/// about its centre.
class Layer : public Node {
public:
    static Layer* create();
    const char* typeName() const override { return "Layer"; }
    /// Called once by the scene factory pattern; false means the layer failed to build.
    virtual bool init() { return true; }

protected:
    Layer();
};

/// The root of a screen's tree.
class Scene : public Layer {
public:
    static Scene* create();
    const char* typeName() const override { return "Scene"; }

protected:
    Scene();
};

/// A layer filled with a colour.
class ColorLayer : public Layer {
public:
    static ColorLayer* create(Color4B color);
    static ColorLayer* create(Color4B color, float width, float height);
    const char* typeName() const override { return "ColorLayer"; }
    void draw(RenderQueue& queue, const Affine& world, uint8_t opacity, Color3B color) override;

protected:
    explicit ColorLayer(Color4B color);
};

}  // namespace eng
