/*
 * Declares a node that shows one image, holding a shared reference to its texture along with flip
 * and blend flags. The flags are read at each draw, so changing one needs no new setImage().
 */
#pragma once
#include <memory>
#include <string>

#include "scene/Node.h"

namespace eng {

class Texture;

/// An image. Anchor (0.5, 0.5); content size = the image's size in points.
class Sprite : public Node {
public:
    static Sprite* create(const std::string& imageName);
    static Sprite* create();
    const char* typeName() const override { return "Sprite"; }

    void setImage(const std::string& imageName);
    const std::string& imageName() const { return imageName_; }
    // Borrowed pointer, null before an image is set; the sprite keeps its own share of the
    // ownership.
    Texture* texture() const { return texture_.get(); }
    void setFlippedX(bool f) { flipX_ = f; }
    void setFlippedY(bool f) { flipY_ = f; }
    bool isFlippedX() const { return flipX_; }
    void setBlendAdditive(bool on) { additive_ = on; }

    void draw(RenderQueue& queue, const Affine& world, uint8_t opacity, Color3B color) override;

protected:
    Sprite();
    std::shared_ptr<Texture> texture_;
    std::string imageName_;
    bool flipX_ = false, flipY_ = false, additive_ = false;
};

}  // namespace eng
