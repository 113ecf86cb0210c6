"""A level as the play scene sees it, and the shapes its parts cover on the field."""
import math
from dataclasses import dataclass, field

from . import catalogue as cat
from . import geometry as geo


@dataclass
class Runway:
    slot: int
    x: float
    y: float
    rotation: float


@dataclass
class Hint:
    ax: float
    ay: float
    bx: float
    by: float
    rotation: float


@dataclass
class Obj:
    name: str
    x: float
    y: float
    rotation: float


@dataclass
class Level:
    number: int
    plane_total: int
    background: int
    runways: list = field(default_factory=list)
    hints: list = field(default_factory=list)
    objects: list = field(default_factory=list)


def runway_size(slot, bg):
    _, (w, h) = cat.runway_image(slot, bg)
    s = cat.runway_scale(bg)
    return w * s, h * s


def runway_poly(rw, bg):
    w, h = runway_size(rw.slot, bg)
    return geo.rect_poly(rw.x, rw.y, w, h, rw.rotation)


def runway_dots(rw, bg):
    """Guide dots on the field, in the order a landing plane flies them."""
    _, (w, h) = cat.runway_image(rw.slot, bg)
    s = cat.runway_scale(bg)
    out = []
    for lx, ly in cat.runway_dots_local(rw.slot, bg):
        ox, oy = geo.rotate((lx - w / 2) * s, (ly - h / 2) * s, rw.rotation)
        out.append((rw.x + ox, rw.y + oy))
    return out


def approach_direction(rw):
    """Unit vector from the runway's middle out past its threshold."""
    return geo.rotate(0.0, 1.0, rw.rotation)


def hint_side(bg):
    return cat.HINT_SIZE * cat.hint_scale(bg)


def hint_poly_at(x, y, rotation, bg):
    side = hint_side(bg)
    return geo.rect_poly(x, y, side, side, rotation)


def hint_sweep(h, bg):
    """Everything the hint covers while it glides from A to B and back."""
    pa = hint_poly_at(h.ax, h.ay, h.rotation, bg)
    pb = hint_poly_at(h.bx, h.by, h.rotation, bg)
    return geo.convex_hull(pa + pb)


def object_poly(o):
    w, h = cat.OBJECTS[o.name]
    return geo.rect_poly(o.x, o.y, w, h, o.rotation)


def target_box(rw, bg):
    tx, ty = runway_dots(rw, bg)[0]
    half = cat.DOT_SIZE * cat.TARGET_SCALE / 2
    return geo.box_poly(tx - half, ty - half, tx + half, ty + half)


def normalize_angle(a):
    a = math.fmod(a, 360.0)
    if a > 180.0:
        a -= 360.0
    if a <= -180.0:
        a += 360.0
    return a
