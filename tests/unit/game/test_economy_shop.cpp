// The plane shop's catalogue: groups of six, prices per place in the group, and the list layout
// that keeps each group in its own two rows, top to bottom.
#include <gtest/gtest.h>

#include "economy/ShopCatalogue.h"

namespace {

TEST(ShopCatalogue, GroupsAndPrices) {
    const int prices[] = {50, 50, 100, 100, 150, 150};
    for (int n = 1; n <= shop::kPlaneCount; ++n) {
        const int g = (n - 1) / 6 + 1;
        EXPECT_EQ(shop::groupOf(n), g) << n;
        EXPECT_EQ(shop::priceOf(n), prices[(n - 1) % 6]) << n;
    }
    EXPECT_EQ(shop::firstOfGroup(1), 1);
    EXPECT_EQ(shop::firstOfGroup(2), 7);
    EXPECT_EQ(shop::firstOfGroup(3), 13);
    for (int n : {0, 19, -1}) {
        EXPECT_FALSE(shop::isPlane(n));
        EXPECT_EQ(shop::priceOf(n), 0);
    }
}

TEST(ShopCatalogue, EachGroupFillsTwoRowsTopToBottom) {
    struct { int n; float x, y; } cases[] = {
        {1, 100, 1465}, {3, 520, 1465}, {4, 100, 1255}, {6, 520, 1255}, {7, 100, 915},
        {12, 520, 705}, {13, 100, 365}, {17, 310, 155}, {18, 520, 155},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shop::slotOf(c.n).x, c.x) << c.n;
        EXPECT_EQ(shop::slotOf(c.n).y, c.y) << c.n;
    }
    // Every plane of a group sits above every plane of the next, with the separators between.
    for (int n = 1; n <= 12; ++n)
        for (int m = (n - 1) / 6 * 6 + 7; m <= 18; ++m) EXPECT_GT(shop::slotOf(n).y, shop::slotOf(m).y);
}

}  // namespace
