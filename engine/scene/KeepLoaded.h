#pragma once
#include <memory>
#include <string>
#include <vector>

#include "scene/Node.h"

namespace eng {

class Texture;

/// Keeps images decoded and on the device while it is in the scene, drawing nothing: art a
/// screen will show at a moment that must not stall (a popup opening over play) is decoded
/// with the screen's first frame instead of the popup's.
class KeepLoaded : public Node {
public:
    static KeepLoaded* create(const std::vector<std::string>& imageNames);
    void draw(RenderQueue& queue, const Affine& world, uint8_t opacity, Color3B color) override;

private:
    std::vector<std::shared_ptr<Texture>> textures_;
};

}  // namespace eng
