#pragma once
#include <memory>
#include <string>
#include <vector>

#include "scene/Node.h"

namespace eng {

class GatheredPage;
class Texture;

/// Keeps images decoded and on the device while it is in the scene, drawing nothing: art a
/// screen will show at a moment that must not stall (a popup opening over play) is made ready
/// before the popup opens: ahead of the screen's first frame where frames are drawn, else with it.
class KeepLoaded : public Node {
public:
    static KeepLoaded* create(const std::vector<std::string>& imageNames);
    /// The same, with those of the images that are packed on atlas pages gathered onto one page
    /// of their own for as long as the node lives (images shown side by side from many pages).
    static KeepLoaded* createOnOnePage(const std::vector<std::string>& imageNames, const std::string& pageName);
    ~KeepLoaded() override;
    void onEnter() override;
    void onExit() override;
    void draw(RenderQueue& queue, const Affine& world, uint8_t opacity, Color3B color) override;

private:
    void gatherNow();

    std::vector<std::shared_ptr<Texture>> textures_;
    std::shared_ptr<GatheredPage> gathered_;
    std::vector<std::string> names_;  // gathered as the node enters, or with the first frame drawn
    std::string pageName_;
    bool wanted_ = false;  // a page to make, at the next of those
};

}  // namespace eng
