#pragma once
// The layout formulas every screen places its items with, on a 640 x 1136 portrait canvas.
#include "base/Geometry.h"

namespace eng { class Layer; }

namespace layout {

/// Horizontal axis ratio rx.
float rx();
/// Vertical axis ratio ry.
float ry();
/// (rx + ry) / 2: the uniform scale of sprites and buttons.
float scale();
/// (X rx, Y ry): items inside the game area.
eng::Vec2 gridPoint(float x, float y);
/// Items placed against the visible area, spread with the screen.
eng::Vec2 screenPoint(float x, float y);
/// A screen point moved down by LongdeviceScaleYDiff, for items along the top edge.
eng::Vec2 topBarPoint(float x, float y);
/// A plain layer at (GameLayerPositionX, GameLayerPositionY) that centres the game area.
eng::Layer* gameAreaLayer();

}  // namespace layout
