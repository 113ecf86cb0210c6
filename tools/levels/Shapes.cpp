/*
 * Builds and compares convex polygons. Rectangles come from a centre and an angle, convexHull
 * wraps a set of points, and overlap looks for an axis that separates two shapes; distance asks
 * overlap first and then measures corners against edges. The answers hold only for convex shapes
 * with their corners in order.
 */
#include "Shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace levels {

namespace {

// Slack for rounding: shapes that share only an edge after a rotation still count as touching, not
// overlapping.
constexpr double kEps = 1e-6;
constexpr double kPi = 3.14159265358979323846;

double cross(Pt o, Pt a, Pt b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

void project(const Poly& p, Pt axis, double& lo, double& hi) {
    lo = std::numeric_limits<double>::infinity();
    hi = -lo;
    for (Pt q : p) {
        double d = q.x * axis.x + q.y * axis.y;
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
}

// True when some edge normal of `p` separates the two shapes.
bool separatedByEdgesOf(const Poly& p, const Poly& a, const Poly& b) {
    for (size_t i = 0; i < p.size(); ++i) {
        Pt e{p[(i + 1) % p.size()].x - p[i].x, p[(i + 1) % p.size()].y - p[i].y};
        double len = std::hypot(e.x, e.y);
        // An edge without length has no normal, and dividing by its length would spoil the axis.
        if (len <= kEps) continue;
        Pt axis{-e.y / len, e.x / len};
        double alo, ahi, blo, bhi;
        project(a, axis, alo, ahi);
        project(b, axis, blo, bhi);
        if (ahi <= blo + kEps || bhi <= alo + kEps) return true;
    }
    return false;
}

// Clamping t to 0..1 keeps the nearest point on the segment; a segment of no length is treated as
// the point a.
double pointSegment(Pt p, Pt a, Pt b) {
    double dx = b.x - a.x, dy = b.y - a.y;
    double len2 = dx * dx + dy * dy;
    double t = len2 <= kEps ? 0.0 : std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0);
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

}  // namespace

// Positive angles turn clockwise: (0, 1) turned by 90 gives (1, 0).
Pt rotate(Pt v, double degrees) {
    double t = degrees * kPi / 180.0;
    double c = std::cos(t), s = std::sin(t);
    return {v.x * c + v.y * s, -v.x * s + v.y * c};
}

Poly rectPoly(Pt c, double w, double h, double degrees) {
    Poly out;
    const Pt corners[4] = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
    for (Pt k : corners) {
        Pt r = rotate(k, degrees);
        out.push_back({c.x + r.x, c.y + r.y});
    }
    return out;
}

Poly boxPoly(const Box& b) { return {{b.x0, b.y0}, {b.x1, b.y0}, {b.x1, b.y1}, {b.x0, b.y1}}; }

// Builds the lower chain from left to right, then the upper one back. The <= 0 tests drop points
// that lie on a straight line between two corners.
Poly convexHull(std::vector<Pt> pts) {
    std::sort(pts.begin(), pts.end(), [](Pt a, Pt b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    pts.erase(std::unique(pts.begin(), pts.end(), [](Pt a, Pt b) { return a.x == b.x && a.y == b.y; }), pts.end());
    if (pts.size() <= 2) return pts;
    Poly hull(2 * pts.size());
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    for (size_t i = pts.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    // The upper chain ends on the starting point again, so the last entry is a repeat.
    hull.resize(k - 1);
    return hull;
}

bool overlap(const Poly& a, const Poly& b) {
    if (a.size() < 3 || b.size() < 3) return false;
    return !separatedByEdgesOf(a, a, b) && !separatedByEdgesOf(b, a, b);
}

double distance(const Poly& a, const Poly& b) {
    // Needed first: a shape inside another has a gap between corners and edges, yet its distance
    // must be 0.
    if (overlap(a, b)) return 0.0;
    double best = std::numeric_limits<double>::infinity();
    for (int pass = 0; pass < 2; ++pass) {
        const Poly& from = pass == 0 ? a : b;
        const Poly& to = pass == 0 ? b : a;
        for (Pt p : from)
            for (size_t i = 0; i < to.size(); ++i) best = std::min(best, pointSegment(p, to[i], to[(i + 1) % to.size()]));
    }
    return best;
}

bool pointInBox(Pt p, const Box& b) {
    return p.x >= b.x0 - kEps && p.x <= b.x1 + kEps && p.y >= b.y0 - kEps && p.y <= b.y1 + kEps;
}

bool insideBox(const Poly& p, const Box& b) {
    return std::all_of(p.begin(), p.end(), [&](Pt q) { return pointInBox(q, b); });
}

// Takes the nearer of the sides ahead: from (400, 600) in a box ending at (670, 1100), direction
// (0.6, 0.8) meets x 670 after 450 and y 1100 after 625, so the result is 450.
double rayExit(Pt p, Pt d, const Box& b) {
    double best = std::numeric_limits<double>::infinity();
    if (std::abs(d.x) > kEps) best = std::min(best, ((d.x > 0 ? b.x1 : b.x0) - p.x) / d.x);
    if (std::abs(d.y) > kEps) best = std::min(best, ((d.y > 0 ? b.y1 : b.y0) - p.y) / d.y);
    return std::max(0.0, best);
}

Poly corridor(Pt p, Pt d, double length, double width) {
    Pt n{-d.y * width / 2, d.x * width / 2};
    Pt e{p.x + d.x * length, p.y + d.y * length};
    return {{p.x + n.x, p.y + n.y}, {e.x + n.x, e.y + n.y}, {e.x - n.x, e.y - n.y}, {p.x - n.x, p.y - n.y}};
}

}  // namespace levels
