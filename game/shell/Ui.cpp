/*
 * Makes the press animations for buttons and the frame that popups stand on. addPopupFrame puts a
 * shade and a panel on the screen and hands back their pointers; the popup then animates the panel
 * itself and later passes panel and shade to closePopupFrame. Sizes and positions come from the
 * layout functions, so the layout has to be set up before these are called.
 */
#include "shell/Ui.h"

#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "shell/GameState.h"
#include "shell/Layout.h"

namespace ui {

// The scales are absolute, so the caller passes the button's resting scale: 0.5 goes to 0.45 and
// back to 0.5.
eng::ActionPtr pressEffect(float sx, float sy) {
    return eng::sequence(eng::scaleTo(0.2f, 0.9f * sx, 0.9f * sy), eng::scaleTo(0.2f, sx, sy));
}

eng::ActionPtr pressEffect() {
    const float L = layout::scale();
    return eng::sequence(eng::scaleTo(0.2f, 0.9f * L), eng::scaleTo(0.2f, L));
}

// With rx 1 and ry 0.8 the steps are (0.9, 0.8) and (1, 0.72); the last one ends on the uniform
// layout scale, not on (rx, ry).
eng::ActionPtr squashEffect() {
    const float rx = layout::rx(), ry = layout::ry();
    return eng::sequence(eng::scaleTo(0.1f, 0.9f * rx, ry), eng::scaleTo(0.1f, rx, 0.9f * ry),
                         eng::scaleTo(0.1f, layout::scale()));
}

PopupFrame addPopupFrame(eng::Node* screen, const std::string& boardImage, eng::Vec2 panelAt) {
    // Above the field, the HUD and the bursts; below the banner's room.
    constexpr int kPopupZ = 250;
    const float s = layout::scale();
    PopupFrame f;
    f.shade = eng::ColorLayer::create({0, 0, 0, 170});
    f.shade->setPosition(0, 0);
    // The extra BackgroundScale stretches the shade past the canvas to the size of the background.
    f.shade->setScale(s * BackgroundScale);
    screen->addChild(f.shade, kPopupZ);
    f.panel = eng::Layer::create();
    f.panel->setPosition(panelAt);
    f.panel->setScale(0);
    // Shares its z value with the shade, so it is added second to lie on top.
    screen->addChild(f.panel, kPopupZ);
    f.board = eng::Sprite::create(boardImage);
    f.board->setPosition(layout::gridPoint(320, 568));
    // The board carries the layout scale itself, so the panel shows it at its proper size when
    // grown to 1.
    f.board->setScale(s);
    f.panel->addChild(f.board);
    return f;
}

void closePopupFrame(eng::Layer* panel, eng::ColorLayer*& shade) {
    // Delay and shrink take 0.5 + 0.2 = 0.7 s, which is the moment the shade below is removed.
    if (panel) panel->runAction(eng::sequence(eng::delay(0.5f), eng::easeElasticInOut(eng::scaleTo(0.2f, 0.0f), 0.3f)));
    if (eng::ColorLayer* leaving = shade) {
        // Clearing the caller's pointer first means a second close skips the shade, and the caller
        // is not left holding a node that removes itself.
        shade = nullptr;
        leaving->runAction(eng::sequence(eng::delay(0.7f), eng::removeSelf()));
    }
}

eng::Sprite* addBannerPlaceholder(eng::Node* screen) {
    auto* s = eng::Sprite::create("Ad_Size.png");
    s->setAnchorPoint({0.5f, 1.0f});
    s->setPosition(layout::screenPoint(320, 0));
    // A z of 10000 keeps it over popup frames, which use 250 on the same screen.
    screen->addChild(s, 10000);
    return s;
}

eng::Vec2 touchInNode(const eng::Node* node, eng::Vec2 world) { return node->convertToNodeSpace(world); }

}  // namespace ui
