"""The rules a level must keep to play well. The generator checks every level it writes
against them; the C++ validator checks the shipped file against the same rules."""
import math

from . import catalogue as cat
from . import geometry as geo
from . import model
from . import terrain

HINT_NEAR = 60.0  # farthest a hint may sit from its runway
CORRIDOR_WIDTH = 60.0  # about a plane's width
STRIP_APPROACH_SPREAD = 45  # degrees either side of the runway axis
MIN_OBJECTS = 3


def approach_open(level, r):
    """True when some straight line of corridor width reaches runway r's target from the
    field's border without crossing another runway."""
    bg = level.background
    rw = level.runways[r]
    target = model.runway_dots(rw, bg)[0]
    others = [model.runway_poly(o, bg) for i, o in enumerate(level.runways) if i != r]
    if rw.slot == 2:
        spread = range(0, 360, 10)
        base = 0.0
    else:
        spread = range(-STRIP_APPROACH_SPREAD, STRIP_APPROACH_SPREAD + 1, 5)
        base = rw.rotation
    for a in spread:
        d = geo.rotate(0.0, 1.0, base + a)
        length = geo.ray_exit(target, d, cat.FIELD)
        corridor = geo.corridor_poly(target, d, length, CORRIDOR_WIDTH)
        if not any(geo.overlap(corridor, p) for p in others):
            return True
    return False


def straight_approach_open(level, r):
    """The corridor straight along the runway axis is clear (helipads: always)."""
    rw = level.runways[r]
    if rw.slot == 2:
        return True
    bg = level.background
    target = model.runway_dots(rw, bg)[0]
    d = model.approach_direction(rw)
    length = geo.ray_exit(target, d, cat.FIELD)
    corridor = geo.corridor_poly(target, d, length, CORRIDOR_WIDTH)
    return not any(geo.overlap(corridor, model.runway_poly(o, bg))
                   for i, o in enumerate(level.runways) if i != r)


def level_problems(level):
    """Every rule the level breaks, as short texts."""
    out = []
    bg = level.background
    if not 1 <= len(level.runways) <= cat.MAX_RUNWAYS:
        out.append('"Plane" must be 1 to 3')
        return out
    if not 1 <= level.plane_total <= cat.MAX_PLANE_TOTAL:
        out.append('"Plane_Total" must be 1 to 30')
    if bg not in cat.BACKGROUNDS:
        out.append('"BG_INT" must be 1 to 10')
        return out
    if len(level.objects) > cat.MAX_OBJECTS:
        out.append("more than 49 objects")
    if len(level.objects) < MIN_OBJECTS:
        out.append("fewer than %d objects: the field looks bare" % MIN_OBJECTS)

    shapes = []  # (label, polygon)
    for i, rw in enumerate(level.runways):
        poly = model.runway_poly(rw, bg)
        label = "runway %d" % (i + 1)
        if not geo.inside_box(poly, cat.PLAY_AREA):
            out.append("%s lies outside the field" % label)
        share = terrain.water_share(poly, bg)
        if share > terrain.RUNWAY_WATER_MAX:
            n = len(terrain.runway_samples(poly))
            out.append("%s: %d %% of its tarmac over open water" % (label, (round(share * n) * 100 + n // 2) // n))
        for k, dot in enumerate(model.runway_dots(rw, bg)):
            if not geo.point_in_box(dot, cat.FIELD):
                out.append("%s: approach point %d outside the field" % (label, k + 1))
                break
        shapes.append((label, poly))
    for i, h in enumerate(level.hints):
        sweep = model.hint_sweep(h, bg)
        label = "hint %d" % (i + 1)
        if not geo.inside_box(sweep, cat.PLAY_AREA):
            out.append("%s lies outside the field" % label)
        runway = model.runway_poly(level.runways[i], bg)
        for name, x, y in (("A", h.ax, h.ay), ("B", h.bx, h.by)):
            gap = geo.distance(model.hint_poly_at(x, y, h.rotation, bg), runway)
            if gap > HINT_NEAR:
                out.append("%s: glide point %s is not next to runway %d" % (label, name, i + 1))
        shapes.append((label, sweep))
    for i, o in enumerate(level.objects):
        label = "object %d (%s)" % (i + 1, o.name)
        if o.name not in cat.OBJECTS:
            out.append("%s: unknown image" % label)
            continue
        poly = model.object_poly(o)
        if not geo.inside_box(poly, cat.SCREEN):
            out.append("%s lies outside the screen" % label)
        shapes.append((label, poly))
    for label, poly in shapes:
        for z in cat.HUD_ZONES:
            if geo.overlap(poly, geo.box_poly(*z)):
                out.append("%s lies under the HUD" % label)
                break
    for a in range(len(shapes)):
        for b in range(a + 1, len(shapes)):
            if geo.overlap(shapes[a][1], shapes[b][1]):
                out.append("%s overlaps %s" % (shapes[a][0], shapes[b][0]))
    for r in range(len(level.runways)):
        if not approach_open(level, r):
            out.append("target of runway %d cannot be reached from the field edges" % (r + 1))
    return out


def describe(level):
    """A one-line summary used in docs and logs."""
    return "level %d: bg %d, %d runway(s), %d planes, %d objects" % (
        level.number, level.background, len(level.runways), level.plane_total, len(level.objects))


def min_gap(level):
    """Smallest gap between two runways (inf for one runway)."""
    bg = level.background
    polys = [model.runway_poly(r, bg) for r in level.runways]
    best = math.inf
    for a in range(len(polys)):
        for b in range(a + 1, len(polys)):
            best = min(best, geo.distance(polys[a], polys[b]))
    return best
