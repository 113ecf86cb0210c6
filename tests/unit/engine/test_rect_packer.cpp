/*
 * Feeds packRects random size lists and checks the layout by its properties, not by fixed
 * coordinates. A shared helper checks bounds and overlaps for each random list, then the test
 * measures how much of the page is covered. Fixed cases follow for equal squares and empty input.
 */
#include <gtest/gtest.h>

#include <random>

#include "render/RectPacker.h"

using eng::packRects;

namespace {

void expectSound(const std::vector<std::pair<int, int>>& sizes, const eng::RectPacking& p) {
    // Returns before p.at could be indexed past its end; the calling test still goes on.
    ASSERT_EQ(p.at.size(), sizes.size());
    EXPECT_EQ(p.width % 4, 0);
    EXPECT_EQ(p.height % 4, 0);
    for (size_t i = 0; i < sizes.size(); ++i) {
        const auto [w, h] = sizes[i];
        EXPECT_GE(p.at[i].x, 0);
        EXPECT_GE(p.at[i].y, 0);
        EXPECT_LE(p.at[i].x + w, p.width) << i;
        EXPECT_LE(p.at[i].y + h, p.height) << i;
        for (size_t j = 0; j < i; ++j) {
            // Touching edges count as apart: x 0 with width 32 clears a neighbour at x 32.
            const bool apart = p.at[i].x + w <= p.at[j].x || p.at[j].x + sizes[j].first <= p.at[i].x ||
                               p.at[i].y + h <= p.at[j].y || p.at[j].y + sizes[j].second <= p.at[i].y;
            EXPECT_TRUE(apart) << i << " overlaps " << j;
        }
    }
}

}  // namespace

TEST(RectPacker, PlacesEveryRectangleApartOnASmallPage) {
    std::mt19937 rng(7);
    for (int round = 0; round < 40; ++round) {
        std::vector<std::pair<int, int>> sizes;
        const int n = 1 + int(rng() % 40);
        long area = 0;
        for (int i = 0; i < n; ++i) {
            // Braces evaluate left to right, so width is always drawn before height and the seed
            // gives the same sizes.
            sizes.push_back({1 + int(rng() % 200), 1 + int(rng() % 120)});
            area += long(sizes.back().first) * sizes.back().second;
        }
        const eng::RectPacking p = packRects(sizes);
        expectSound(sizes, p);
        // A loose shelf of these wastes about half; the skyline keeps within a third.
        EXPECT_LE(double(area) / (double(p.width) * p.height), 1.0);
        EXPECT_GE(double(area) / (double(p.width) * p.height), n >= 8 ? 0.66 : 0.3) << "round " << round;
    }
    // Four equal squares make one square page.
    const eng::RectPacking four = packRects({{32, 32}, {32, 32}, {32, 32}, {32, 32}});
    // A 128 by 32 page would have the same area, so this pins the shape.
    EXPECT_EQ(four.width, 64);
    EXPECT_EQ(four.height, 64);
    EXPECT_EQ(packRects({}).at.size(), 0u);
}
