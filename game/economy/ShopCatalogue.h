#pragma once
// The plane shop's fixed catalogue: 18 models in three groups of six, their prices and places.
#include "base/Geometry.h"

namespace shop {

inline constexpr int kPlaneCount = 18;
inline constexpr int kGroupCount = 3;

/// Whether n names a model of the catalogue (1..18).
bool isPlane(int n);
/// Group 1..3 of model n: 1-6, 7-12, 13-18.
int groupOf(int n);
/// First model of a group (owned from the first launch): 1, 7 or 13.
int firstOfGroup(int group);
/// Price in coins of model n (the shared price table; 0 outside the catalogue).
int priceOf(int n);
/// Place of model n in the list, in design points of the scroll content (before grid scaling):
/// three columns, two rows per group, group 1 at the top.
eng::Vec2 slotOf(int n);

}  // namespace shop
