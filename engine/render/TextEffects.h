#pragma once
// A dark rim and a drop shadow around rasterised text, so a light label stays readable over
// light art (clouds, sand, concrete). Applied to the white-coverage picture any font backend
// renders, so every backend draws them alike.
#include "base/Color.h"
#include "base/Geometry.h"
#include "render/Backend.h"

namespace eng {

struct TextEffects {
    float outline = 0;                    ///< rim width in points; 0 = none
    Color4B outlineColor{0, 0, 0, 200};
    Vec2 shadow{};                        ///< shadow offset in points, x right, y down; 0 = none
    Color4B shadowColor{0, 0, 0, 120};

    bool any() const { return outline > 0 || shadow.x != 0 || shadow.y != 0; }
    /// Points added on every side of the text block to hold the rim and the shadow.
    int padding() const;
    bool operator==(const TextEffects&) const = default;
};

/// Grows `text` (white, coverage in alpha) by padding() on every side and lays the shadow and
/// the rim under the glyphs. The glyphs stay white, so the node's colour still tints them; a dark
/// rim stays dark under any tint.
void applyTextEffects(Image& text, const TextEffects& fx);

}  // namespace eng
