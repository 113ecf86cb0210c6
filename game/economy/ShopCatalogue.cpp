/*
 * Maps a model number, counted from 1, to its group, price and list position by arithmetic and
 * fixed tables.
 */
#include "economy/ShopCatalogue.h"

#include "shell/GameState.h"

namespace shop {

namespace {
constexpr float kRows[] = {1465, 1255, 915, 705, 365, 155};
constexpr float kColumns[] = {100, 310, 520};
}  // namespace

bool isPlane(int n) { return n >= 1 && n <= kPlaneCount; }

int groupOf(int n) { return n <= 6 ? 1 : n <= 12 ? 2 : 3; }

int firstOfGroup(int group) { return (group - 1) * 6 + 1; }

int priceOf(int n) { return isPlane(n) ? Coin_int[n] : 0; }

// Model 8 gives k = 7: column 1 and row 2, so {310, 915}.
eng::Vec2 slotOf(int n) {
    if (!isPlane(n)) return {};
    const int k = n - 1;
    return {kColumns[k % 3], kRows[k / 3]};
}

}  // namespace shop
