#pragma once
// What the three economy screens share beyond the shell's touch feedback.
#include "base/Color.h"

namespace economy {

/// The dark red of the shop's and the wheel's texts and tints.
inline constexpr eng::Color3B kInk{81, 15, 24};

}  // namespace economy
