/*
 * Turns canvas coordinates into positions and scales, using the screen metrics in the shared game
 * state. Those must be set first, or the ratios are 1.
 */
#include "shell/Layout.h"

#include "scene/Scene.h"
#include "shell/GameState.h"

namespace layout {

namespace {
bool portrait() { return screenSize.width < screenSize.height; }
}

float rx() {
    if (screenSize.width <= 0) return 1.0f;
    // The design size turns with the screen: a 768 x 1024 screen gives rx 1.2, and 1024 x 768
    // divides by 1136 instead.
    return portrait() ? screenSize.width / 640.0f : screenSize.width / 1136.0f;
}

float ry() {
    if (screenSize.height <= 0) return 1.0f;
    return portrait() ? screenSize.height / 1136.0f : screenSize.height / 640.0f;
}

float scale() { return (rx() + ry()) / 2; }

eng::Vec2 gridPoint(float x, float y) { return {x * rx(), y * ry()}; }

eng::Vec2 screenPoint(float x, float y) {
    float w = screenSize.width > 0 ? screenSize.width : 640.0f;
    float h = screenSize.height > 0 ? screenSize.height : 1136.0f;
    // Divides by the screen size where gridPoint multiplies: with a 1280-wide screen and a
    // 640-wide view, x 320 becomes 160.
    return {x * ViewResolutionSize.width / w, y * ViewResolutionSize.height / h};
}

eng::Vec2 topBarPoint(float x, float y) {
    eng::Vec2 p = screenPoint(x, y);
    p.y -= LongdeviceScaleYDiff;
    return p;
}

eng::Layer* gameAreaLayer() {
    eng::Layer* l = eng::Layer::create();
    l->setPosition(GameLayerPositionX, GameLayerPositionY);
    return l;
}

}  // namespace layout
