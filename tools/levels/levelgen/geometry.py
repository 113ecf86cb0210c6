"""Plane geometry for layouts: rotated rectangles as convex polygons.

Rotations are clockwise degrees with y up, as the play scene draws them.
"""
import functools
import math

EPS = 1e-6


@functools.lru_cache(maxsize=4096)
def _cos_sin(degrees):
    t = math.radians(degrees)
    return math.cos(t), math.sin(t)


def rotate(vx, vy, degrees):
    c, s = _cos_sin(degrees)
    return (vx * c + vy * s, -vx * s + vy * c)


def rect_poly(cx, cy, w, h, degrees):
    c, s = _cos_sin(degrees)
    hx, hy = w / 2, h / 2
    ax, ay = hx * c, -hx * s  # half width along the rotated x axis
    bx, by = hy * s, hy * c  # half height along the rotated y axis
    return [(cx - ax - bx, cy - ay - by), (cx + ax - bx, cy + ay - by),
            (cx + ax + bx, cy + ay + by), (cx - ax + bx, cy - ay + by)]


def box_poly(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def convex_hull(points):
    pts = sorted(set(points))
    if len(pts) <= 2:
        return pts

    def cross(o, a, b):
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])

    lower, upper = [], []
    for p in pts:
        while len(lower) >= 2 and cross(lower[-2], lower[-1], p) <= 0:
            lower.pop()
        lower.append(p)
    for p in reversed(pts):
        while len(upper) >= 2 and cross(upper[-2], upper[-1], p) <= 0:
            upper.pop()
        upper.append(p)
    return lower[:-1] + upper[:-1]


def _bounds_meet(a, b):
    ax0, ay0, ax1, ay1 = bounds(a)
    bx0, by0, bx1, by1 = bounds(b)
    return ax0 < bx1 - EPS and bx0 < ax1 - EPS and ay0 < by1 - EPS and by0 < ay1 - EPS


def _axes(poly):
    n = len(poly)
    for i in range(n):
        x0, y0 = poly[i]
        x1, y1 = poly[(i + 1) % n]
        ex, ey = x1 - x0, y1 - y0
        length = math.hypot(ex, ey)
        if length > EPS:
            yield (-ey / length, ex / length)


def _project(poly, axis):
    ds = [p[0] * axis[0] + p[1] * axis[1] for p in poly]
    return min(ds), max(ds)


def overlap(a, b):
    """True when the polygons share area (touching edges do not count)."""
    if not _bounds_meet(a, b):
        return False
    for axis in list(_axes(a)) + list(_axes(b)):
        amin, amax = _project(a, axis)
        bmin, bmax = _project(b, axis)
        if amax <= bmin + EPS or bmax <= amin + EPS:
            return False
    return True


def _point_segment(p, a, b):
    ax, ay = a
    dx, dy = b[0] - ax, b[1] - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 <= EPS else max(0.0, min(1.0, ((p[0] - ax) * dx + (p[1] - ay) * dy) / length2))
    return math.hypot(p[0] - ax - t * dx, p[1] - ay - t * dy)


def distance(a, b):
    """Gap between two convex polygons; 0 when they overlap or touch."""
    if overlap(a, b):
        return 0.0
    best = math.inf
    for pa, pb in ((a, b), (b, a)):
        n = len(pb)
        for p in pa:
            for i in range(n):
                best = min(best, _point_segment(p, pb[i], pb[(i + 1) % n]))
    return best


def bounds(poly):
    xs = [p[0] for p in poly]
    ys = [p[1] for p in poly]
    return min(xs), min(ys), max(xs), max(ys)


def closer_than(a, b, gap):
    """distance(a, b) < gap, with a quick answer for shapes whose bounds lie far apart."""
    ax0, ay0, ax1, ay1 = bounds(a)
    bx0, by0, bx1, by1 = bounds(b)
    if max(bx0 - ax1, ax0 - bx1, by0 - ay1, ay0 - by1) >= gap:
        return False
    return distance(a, b) < gap


def inside_box(poly, box, margin=0.0):
    x0, y0, x1, y1 = box
    return all(x0 + margin - EPS <= x <= x1 - margin + EPS and y0 + margin - EPS <= y <= y1 - margin + EPS
               for x, y in poly)


def point_in_box(p, box):
    return box[0] - EPS <= p[0] <= box[2] + EPS and box[1] - EPS <= p[1] <= box[3] + EPS


def ray_exit(p, d, box):
    """Distance from p (inside box) along unit direction d to the box's border."""
    best = math.inf
    for axis in (0, 1):
        if abs(d[axis]) > EPS:
            edge = box[2 + axis] if d[axis] > 0 else box[axis]
            best = min(best, (edge - p[axis]) / d[axis])
    return max(0.0, best)


def corridor_poly(p, d, length, width):
    """Rectangle of `width` from p along unit direction d for `length`."""
    nx, ny = -d[1] * width / 2, d[0] * width / 2
    ex, ey = p[0] + d[0] * length, p[1] + d[1] * length
    return [(p[0] + nx, p[1] + ny), (ex + nx, ey + ny), (ex - nx, ey - ny), (p[0] - nx, p[1] - ny)]
