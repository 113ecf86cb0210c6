#pragma once
// The layout formulas every screen places its items with, on a 640 x 1136 portrait canvas.
#include "base/Geometry.h"

namespace eng { class Layer; }

namespace layout {

/// The play HUD's fast-forward button, in design points of the top bar (640 x 1136, origin
/// bottom-left; place it with topBarPoint, as the pause button is): the same 86-point round
/// button just below the pause button (centre 50, 1085), left of the level and counter texts
/// (x 150-470). Arrival markers and the level layouts keep clear of it.
inline constexpr eng::Rect kFastForwardRect{7, 947, 86, 86};
/// The pause button's rectangle in the same points.
inline constexpr eng::Rect kPauseRect{7, 1042, 86, 86};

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
