"""Which ground each background shows (tools/levels/terrain/View_N.txt, made by make_terrain.py),
whether an object stands on ground that suits it (boats on water, everything else on land, rocks
on either: a rock in a pond is a rock), and how much of a runway's tarmac lies over open water."""

import functools
import os

from . import catalogue as cat
from . import model

TERRAIN_DIR = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "terrain")
CELL = 10.0
COLS, ROWS = 64, 114

WATER_OBJECTS = ("Obj_Boat_1.png", "Obj_Boat_2.png")
EITHER_OBJECTS = ("Obj_Rock.png",)


@functools.lru_cache(maxsize=None)
def grid(bg):
    path = os.path.join(TERRAIN_DIR, "View_%d.txt" % bg)
    with open(path, encoding="ascii") as f:
        rows = [line.rstrip("\n") for line in f]
    if len(rows) != ROWS or any(len(r) != COLS or set(r) - set("LW?") for r in rows):
        raise ValueError("%s: want %d rows of %d cells of L, W or ?" % (path, ROWS, COLS))
    return tuple(rows)


def ground_at(bg, x, y):
    col = min(COLS - 1, max(0, int(x // CELL)))
    row = min(ROWS - 1, max(0, int((cat.SCREEN[3] - y) // CELL)))
    return grid(bg)[row][col]


def _footprint(o):
    """The object's middle, its corners and edge middles drawn in to 80 %: where its picture
    has body, not the transparent corners of its box."""
    poly = model.object_poly(o)
    pts = list(poly) + [((a[0] + b[0]) / 2, (a[1] + b[1]) / 2) for a, b in zip(poly, poly[1:] + poly[:1])]
    return [(o.x, o.y)] + [(o.x + (px - o.x) * 0.8, o.y + (py - o.y) * 0.8) for px, py in pts]


def suits(o, bg):
    under = {ground_at(bg, x, y) for x, y in _footprint(o)}
    if o.name in WATER_OBJECTS:
        return under == {"W"}
    if o.name in EITHER_OBJECTS:
        return under in ({"W"}, {"L"})
    return under == {"L"}


# A runway's tarmac is judged at the middles of a grid of cells over its picture.
RUNWAY_SAMPLES = (6, 10)
# The most of a runway's tarmac that may lie over open water (a wing of asphalt over a quay's
# edge reads as a pier; more is a runway floating in the sea).
RUNWAY_WATER_MAX = 0.20


def runway_samples(poly):
    (ax, ay), (bx, by), _, (dx, dy) = poly
    nu, nv = RUNWAY_SAMPLES
    out = []
    for i in range(nu):
        for j in range(nv):
            u, v = (i + 0.5) / nu, (j + 0.5) / nv
            out.append((ax + (bx - ax) * u + (dx - ax) * v, ay + (by - ay) * u + (dy - ay) * v))
    return out


def water_share(poly, bg):
    """The share of a runway's tarmac (its rotated rectangle) that lies over open water."""
    pts = runway_samples(poly)
    return sum(ground_at(bg, x, y) == "W" for x, y in pts) / len(pts)
