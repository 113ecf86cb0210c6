/*
 * Packs rectangles by trying a series of page widths and keeping the best page. For each width
 * packRects starts a fresh Skyline and places the rectangles tallest first; the skyline records
 * how far down each stretch of the page is filled. Positions are written through the sorted order
 * back to the caller's indices.
 */
#include "render/RectPacker.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace eng {

namespace {

constexpr int roundUp4(int v) { return (v + 3) / 4 * 4; }

// Bottom-left on a skyline: each rectangle goes where its top edge is lowest, leftmost on ties.
struct Skyline {
    struct Span {
        int x, y, w;
    };
    // Ordered left to right without gaps, together covering [0, width); place() relies on this and
    // keeps it so.
    std::vector<Span> spans;
    int width;

    explicit Skyline(int w) : spans{{0, 0, w}}, width(w) {}

    bool place(int w, int h, RectPacking::At& at, int& top) {
        int bestY = 0, bestX = 0;
        size_t best = spans.size();
        for (size_t i = 0; i < spans.size(); ++i) {
            const int x = spans[i].x;
            if (x + w > width) break;
            int y = 0;
            // The rectangle rests on the deepest-filled span beneath it, so space over shallower
            // ones is lost.
            for (size_t j = i; j < spans.size() && spans[j].x < x + w; ++j) y = std::max(y, spans[j].y);
            if (best == spans.size() || y < bestY) {
                best = i;
                bestY = y;
                bestX = x;
            }
        }
        if (best == spans.size()) return false;
        at = {bestX, bestY};
        top = bestY + h;
        // The new span covers [x, x + w); what it hides of the spans under it goes.
        std::vector<Span> next;
        next.reserve(spans.size() + 2);
        for (const Span& s : spans) {
            const int end = s.x + s.w;
            if (end <= bestX || s.x >= bestX + w) {
                next.push_back(s);
                continue;
            }
            if (s.x < bestX) next.push_back({s.x, s.y, bestX - s.x});
            // On an empty page 10 wide, a 4 by 3 rectangle turns {0, 0, 10} into {0, 3, 4} and {4,
            // 0, 6}.
            if (s.x <= bestX) next.push_back({bestX, top, w});
            if (end > bestX + w) next.push_back({bestX + w, s.y, end - bestX - w});
        }
        spans.clear();
        for (const Span& s : next) {
            // Neighbours at the same level merge, which leaves fewer starting points to try.
            if (!spans.empty() && spans.back().y == s.y) spans.back().w += s.w;
            else spans.push_back(s);
        }
        return true;
    }
};

}  // namespace

RectPacking packRects(const std::vector<std::pair<int, int>>& sizes) {
    RectPacking best;
    if (sizes.empty()) return best;
    std::vector<size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return sizes[a].second != sizes[b].second ? sizes[a].second > sizes[b].second : sizes[a].first > sizes[b].first;
    });
    double area = 0;
    int widest = 0, total = 0;
    for (const auto& [w, h] : sizes) {
        area += double(w) * h;
        widest = std::max(widest, w);
        total += w;
    }
    // Widths from the widest rectangle to a page twice as wide as it would be square.
    const int from = roundUp4(widest);
    // Four 10 by 10 rectangles give from = 12 and to = 40 (area 400, root 20, doubled); the best
    // page is 20 by 20.
    const int to = std::max(from, std::min(roundUp4(total), roundUp4(int(std::ceil(std::sqrt(area) * 2)))));
    const int steps = 24;
    long bestArea = -1;
    for (int k = 0; k <= steps; ++k) {
        const int width = roundUp4(from + (to - from) * k / steps);
        Skyline sky(width);
        RectPacking p;
        p.at.resize(sizes.size());
        bool ok = true;
        for (size_t i : order) {
            int top = 0;
            if (!sky.place(sizes[i].first, sizes[i].second, p.at[i], top)) { ok = false; break; }
            p.height = std::max(p.height, top);
        }
        if (!ok) continue;
        p.width = width;
        p.height = roundUp4(p.height);
        // The smallest page; of equal ones the squarest.
        const long a = long(p.width) * p.height;
        if (bestArea < 0 || a < bestArea || (a == bestArea && std::max(p.width, p.height) < std::max(best.width, best.height))) {
            bestArea = a;
            best = std::move(p);
        }
        // Rounding can reach the last width before the last step; further steps would only repeat
        // it.
        if (width == to) break;
    }
    return best;
}

}  // namespace eng
