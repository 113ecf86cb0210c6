#pragma once
// Convex shapes on the design field, for checking level layouts. Rotations are clockwise
// degrees with y up, as the play scene draws sprites.
#include <vector>

namespace levels {

struct Pt {
    double x = 0, y = 0;
};

using Poly = std::vector<Pt>;  // convex, corners in order

struct Box {
    double x0, y0, x1, y1;
};

Pt rotate(Pt v, double degrees);
/// Rectangle of w x h centred on c, turned by `degrees`.
Poly rectPoly(Pt c, double w, double h, double degrees);
Poly boxPoly(const Box& b);
Poly convexHull(std::vector<Pt> pts);

/// True when the shapes share area; shapes that only touch do not overlap.
bool overlap(const Poly& a, const Poly& b);
/// Gap between two shapes, 0 when they overlap or touch.
double distance(const Poly& a, const Poly& b);
bool insideBox(const Poly& p, const Box& b);
bool pointInBox(Pt p, const Box& b);
/// Distance from p (inside b) along the unit direction d to b's border.
double rayExit(Pt p, Pt d, const Box& b);
/// Rectangle `width` wide from p along the unit direction d for `length`.
Poly corridor(Pt p, Pt d, double length, double width);

}  // namespace levels
