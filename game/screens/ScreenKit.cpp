/*
 * Gives the front-end screens a shared button press action, a banner placeholder sprite and a
 * touch conversion.
 */
#include "screens/ScreenKit.h"

#include "scene/Sprite.h"
#include "shell/Layout.h"

namespace screens {

eng::ActionPtr pressEffect() {
    const float L = layout::scale();
    return eng::sequence(eng::scaleTo(0.2f, 0.9f * L), eng::scaleTo(0.2f, L));
}

eng::Sprite* addBannerPlaceholder(eng::Node* screen) {
    auto* s = eng::Sprite::create("Ad_Size.png");
    // Anchored by its top centre, so y 0 is the sprite's upper edge.
    s->setAnchorPoint({0.5f, 1.0f});
    s->setPosition(layout::screenPoint(320, 0));
    screen->addChild(s, 10000);
    return s;
}

eng::Vec2 touchInNode(const eng::Node* node, eng::Vec2 world) { return node->convertToNodeSpace(world); }

}  // namespace screens
