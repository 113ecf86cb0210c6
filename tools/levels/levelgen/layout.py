"""Places a level's runways, hints and objects from its plan, by seeded trial and error."""
import math

from . import catalogue as cat
from . import geometry as geo
from . import model
from . import rules
from . import terrain
from .rng import Rng

RUNWAY_SEPARATION = 20.0  # least gap between two runways
HINT_CLEARANCE = 10.0  # least gap between a hint and anything but its own runway
OBJECT_CLEARANCE = 12.0  # objects keep this far from runways and hints
OBJECT_SPACING = 4.0  # and this far from each other
EDGE_MARGIN = 4.0
APRON_LENGTH = 170.0  # objects stay off the ground just past each threshold
RUNWAY_TRIES = 300  # spots drawn for one runway before the layout is given up
RUNWAY_PICKS = 6  # fitting spots drawn before one is chosen
NEAR_SPREAD = 90  # how far from the aimed-at point a second strip may land
TOP_OF_LAYOUTS = 900.0  # the HUD takes the top middle of the field
LAYOUT_CHOICES = 6  # finished layouts to choose the level's from
LAYOUT_ATTEMPTS = 200
OBJECT_TRIES = 60


def _r1(v):
    return round(v * 10.0) / 10.0


_HUD_POLYS = [geo.box_poly(*z) for z in cat.HUD_ZONES]


def _clear_of_hud(poly):
    return not any(geo.overlap(poly, z) for z in _HUD_POLYS)


STRIP_HINT_SPOTS = 3  # past the threshold, beside it on the left, beside it on the right
HELIPAD_HINT_SPOTS = 8  # every 45 degrees round the pad


def strip_hint(rw, bg, gap, glide, spot):
    """An arrow pointing down the runway that glides towards its threshold: spot 0 lies just
    past the threshold on the runway's axis, spots 1 and 2 beside the threshold (for when the
    axis runs into the field's edge)."""
    w, h = model.runway_size(rw.slot, bg)
    side = model.hint_side(bg)
    ux, uy = model.approach_direction(rw)
    if spot == 0:
        near = h / 2 + gap + side / 2
        bx, by = rw.x + ux * near, rw.y + uy * near
    else:
        tx, ty = model.runway_dots(rw, bg)[0]
        off = (w / 2 + gap + side / 2) * (1.0 if spot == 1 else -1.0)
        bx, by = tx - uy * off, ty + ux * off
    # The art's arrows point down their image, so the runway's own rotation aims them down
    # the runway, the way a landing plane rolls.
    return model.Hint(_r1(bx + ux * glide * side), _r1(by + uy * glide * side), _r1(bx), _r1(by),
                      model.normalize_angle(rw.rotation))


def helipad_hint(rw, bg, gap, spot):
    """A marker beside the helipad, its H square to the pad's; it blinks in place (A = B)."""
    poly = model.runway_poly(rw, bg)
    side = model.hint_side(bg)
    dx, dy = geo.rotate(0.0, 1.0, 45.0 * spot)
    rot = model.normalize_angle(rw.rotation)
    # Far enough out that the marker's square clears the pad by `gap` along this direction.
    reach = max((px - rw.x) * dx + (py - rw.y) * dy for px, py in poly)
    own = max(-(px * dx + py * dy) for px, py in geo.rect_poly(0, 0, side, side, rot))
    dist = reach + gap + own
    x, y = _r1(rw.x + dx * dist), _r1(rw.y + dy * dist)
    return model.Hint(x, y, x, y, rot)


def hint_for(rw, plan, spot):
    if rw.slot == 2:
        return helipad_hint(rw, plan.background, plan.hint_gap, spot)
    return strip_hint(rw, plan.background, plan.hint_gap, plan.hint_glide, spot)


def hint_spots(slot):
    return HELIPAD_HINT_SPOTS if slot == 2 else STRIP_HINT_SPOTS


class LayoutError(Exception):
    pass


def _shapes(rw, hint, bg):
    """A runway's and its hint's polygons, each with its bounds (the search tests them often)."""
    poly, sweep = model.runway_poly(rw, bg), model.hint_sweep(hint, bg)
    return (poly, geo.bounds(poly)), (sweep, geo.bounds(sweep))


def _box_gap(a, b):
    return max(b[0] - a[2], a[0] - b[2], b[1] - a[3], a[1] - b[3])


def _too_close(a, b, gap):
    if _box_gap(a[1], b[1]) >= gap:
        return False
    return geo.distance(a[0], b[0]) < gap


def _inside_play_area(shape):
    x0, y0, x1, y1 = shape[1]
    px0, py0, px1, py1 = cat.PLAY_AREA
    m = EDGE_MARGIN
    if x0 < px0 + m or y0 < py0 + m or x1 > px1 - m or y1 > py1 - m:
        return False
    return not any(_box_gap(shape[1], z) < 0 and geo.overlap(shape[0], zp)
                   for z, zp in zip(cat.HUD_ZONES, _HUD_POLYS))


def _runway_fits(shapes, placed, bg=None):
    """shapes: (runway, hint sweep) of the newcomer; placed: the same of those already on
    the field. With a background, the runway must stand on its ground: the generator puts none
    of its tarmac over open water, stricter than the rule's limit."""
    runway, sweep = shapes
    if not _inside_play_area(runway) or not _inside_play_area(sweep):
        return False
    if bg is not None and terrain.water_share(runway[0], bg) > 0:
        return False
    for other_runway, other_sweep in placed:
        if _too_close(runway, other_runway, RUNWAY_SEPARATION):
            return False
        if _too_close(sweep, other_runway, HINT_CLEARANCE) or _too_close(runway, other_sweep, HINT_CLEARANCE):
            return False
        if _too_close(sweep, other_sweep, HINT_CLEARANCE):
            return False
    return True


_reach_cache = {}


def _reach(plan, slot, rot, spot):
    """Bounds of a runway and its hint around the runway's centre."""
    key = (plan.background, plan.hint_gap, plan.hint_glide, slot, rot, spot)
    if key not in _reach_cache:
        probe = model.Runway(slot, 0.0, 0.0, rot)
        shape = model.runway_poly(probe, plan.background) + model.hint_sweep(hint_for(probe, plan, spot), plan.background)
        _reach_cache[key] = geo.bounds(shape)
    return _reach_cache[key]


def _candidate(plan, slot, rng, near=None, region=cat.PLAY_AREA):
    """A runway and one of its hint spots, drawn so that both lie inside `region` (and
    around `near`, when given)."""
    rot = float(rng.choice(plan.angles))
    # Strips show their hint on the axis when they can: it reads best.
    spot = 0 if slot != 2 and rng.random() < 0.5 else rng.randint(0, hint_spots(slot) - 1)
    sx0, sy0, sx1, sy1 = _reach(plan, slot, rot, spot)
    x0, y0, x1, y1 = region
    lo_x = math.ceil(x0 + EDGE_MARGIN - sx0)
    hi_x = math.floor(x1 - EDGE_MARGIN - sx1)
    lo_y = math.ceil(y0 + EDGE_MARGIN - sy0)
    hi_y = math.floor(y1 - EDGE_MARGIN - sy1)
    if lo_x > hi_x or lo_y > hi_y:
        return None
    if near is not None:
        lo_x, hi_x = max(lo_x, int(near[0]) - NEAR_SPREAD), min(hi_x, int(near[0]) + NEAR_SPREAD)
        lo_y, hi_y = max(lo_y, int(near[1]) - NEAR_SPREAD), min(hi_y, int(near[1]) + NEAR_SPREAD)
        if lo_x > hi_x or lo_y > hi_y:
            return None
    rw = model.Runway(slot, float(rng.randint(lo_x, hi_x)), float(rng.randint(lo_y, hi_y)), rot)
    return rw, hint_for(rw, plan, spot)


def _opposite(rw):
    """The point across the field's middle from a runway: where the most room is left."""
    x0, y0, x1, _ = cat.PLAY_AREA
    return x0 + x1 - rw.x, y0 + TOP_OF_LAYOUTS - rw.y


def _off_centre(rw):
    cx, cy = (cat.PLAY_AREA[0] + cat.PLAY_AREA[2]) / 2, (cat.PLAY_AREA[1] + TOP_OF_LAYOUTS) / 2
    return math.hypot(rw.x - cx, rw.y - cy)


def _regions(slots, rng, arrangement="any"):
    """Where each strip may go. Full-size strips are so big that two of them fit only
    when the field is shared out first: left and right halves, or bottom and top. A chapter
    may hold to one arrangement."""
    strips = [s for s in slots if s != 2]
    if len(strips) < 2:
        return {}
    x0, y0, x1, y1 = cat.PLAY_AREA
    half = RUNWAY_SEPARATION / 2
    mode = rng.choice(["free", "columns", "rows"])
    if arrangement != "any":
        mode = arrangement
    if mode == "columns":
        cut = rng.randint(340, 400)
        parts = [(x0, y0, cut - half, y1), (cut + half, y0, x1, y1)]
    elif mode == "rows":
        cut = rng.randint(440, 580)
        parts = [(x0, y0, x1, cut - half), (x0, cut + half, x1, y1)]
    else:
        return {}
    if rng.randint(0, 1):
        parts.reverse()
    return dict(zip(strips, parts))


def _try_layout(plan, rng):
    level = model.Level(plan.number, plan.plane_total, plan.background)
    placed = []
    slots = list(range(1, plan.runways + 1))
    # Strips need the most room: place them before the helipad, and mostly out towards the
    # field's edges so that the next one still finds space.
    slots.sort(key=lambda s: s == 2)
    regions = _regions(slots, rng, plan.arrangement)
    taken = []
    for slot in slots:
        fits = []
        for k in range(RUNWAY_TRIES):
            near = None
            if placed and slot not in regions and slot != 2 and k % 2 == 0:
                near = _opposite(placed[0][0])
            c = _candidate(plan, slot, rng, near, regions.get(slot, cat.PLAY_AREA))
            if c:
                shapes = _shapes(c[0], c[1], plan.background)
                if _runway_fits(shapes, taken, plan.background):
                    fits.append((c, shapes))
                    if len(fits) >= RUNWAY_PICKS:
                        break
        if not fits:
            return None
        if slot != 2 and len(slots) > 1 and not regions and rng.random() < 0.75:
            c, shapes = max(fits, key=lambda f: _off_centre(f[0][0]))
        else:
            c, shapes = rng.choice(fits)
        placed.append(c)
        taken.append(shapes)
    placed.sort(key=lambda p: p[0].slot)
    level.runways = [p[0] for p in placed]
    level.hints = [p[1] for p in placed]
    for r in range(len(level.runways)):
        if not rules.approach_open(level, r):
            return None
        if plan.straight_approach and not rules.straight_approach_open(level, r):
            return None
    return level


def _score(level, plan):
    """Lower is better: runway spacing near the level's target gap, single runways near
    the middle of the field."""
    if len(level.runways) == 1:
        rw = level.runways[0]
        cx = (cat.PLAY_AREA[0] + cat.PLAY_AREA[2]) / 2
        return math.hypot(rw.x - cx, rw.y - (cat.PLAY_AREA[1] + TOP_OF_LAYOUTS) / 2)
    return abs(min(rules.min_gap(level), 500.0) - plan.gap)


def place_runways(plan, rng):
    if plan.layout:
        level = model.Level(plan.number, plan.plane_total, plan.background)
        bg = plan.background
        for slot, (x, y, rot) in enumerate(plan.layout, start=1):
            rw = model.Runway(slot, float(x), float(y), float(rot))
            hints = [hint_for(rw, plan, k) for k in range(hint_spots(slot))]
            taken = [_shapes(r, h, bg) for r, h in zip(level.runways, level.hints)]
            hint = next((h for h in hints if _runway_fits(_shapes(rw, h, bg), taken, bg)), None)
            if hint is None:
                raise LayoutError("level %d: runway %d does not fit where it is placed" % (plan.number, slot))
            level.runways.append(rw)
            level.hints.append(hint)
        return level
    best, best_score, found = None, math.inf, 0
    for _ in range(LAYOUT_ATTEMPTS):
        level = _try_layout(plan, rng)
        if level is None:
            continue
        s = _score(level, plan)
        if s < best_score:
            best, best_score = level, s
        found += 1
        if found >= LAYOUT_CHOICES:
            break
    if best is None:
        raise LayoutError("level %d: found no runway layout; loosen its angles or runway count" % plan.number)
    return best


# --- objects -------------------------------------------------------------------------


def _blockers(level):
    """Shapes objects keep clear of, with the clearance each needs."""
    bg = level.background
    out = []
    for rw, h in zip(level.runways, level.hints):
        out.append((model.runway_poly(rw, bg), OBJECT_CLEARANCE))
        out.append((model.hint_sweep(h, bg), OBJECT_CLEARANCE))
        if rw.slot != 2:
            w, hh = model.runway_size(rw.slot, bg)
            ux, uy = model.approach_direction(rw)
            top = (rw.x + ux * hh / 2, rw.y + uy * hh / 2)
            out.append((geo.corridor_poly(top, (ux, uy), APRON_LENGTH, w + 20.0), 0.0))
    return out


def _object_fits(o, blockers, objects, bg):
    poly = model.object_poly(o)
    if not geo.inside_box(poly, cat.SCREEN, 2.0) or not _clear_of_hud(poly) or not terrain.suits(o, bg):
        return False
    for b, gap in blockers:
        if (gap == 0.0 and geo.overlap(poly, b)) or (gap > 0.0 and geo.closer_than(poly, b, gap)):
            return False
    return not any(geo.closer_than(poly, model.object_poly(p), OBJECT_SPACING) for p in objects)


def _object_rotation(kind, rng, runway=None):
    if kind == "airport" and runway is not None:
        return model.normalize_angle(runway.rotation + 90.0 * rng.randint(0, 3))
    if kind == "building":
        return float(90 * rng.randint(0, 3) + rng.choice([0, 0, 0, 5, -5]))
    if kind == "boat":
        return float(rng.randint(0, 35) * 10 - 180)
    return float(rng.randint(0, 359) - 180) if kind == "nature" else 0.0


def _spot_near_runway(rw, bg, size, rng):
    w, h = model.runway_size(rw.slot, bg)
    side = rng.choice([-1.0, 1.0])
    off = w / 2 + OBJECT_CLEARANCE + max(size) / 2 + rng.uniform(2.0, 50.0)
    along = rng.uniform(-h / 2, h / 2)
    dx, dy = geo.rotate(side * off, along, rw.rotation)
    return rw.x + dx, rw.y + dy


def place_objects(level, plan, rng):
    if plan.objects is not None:
        level.objects = [model.Obj(n, float(x), float(y), float(r)) for n, x, y, r in plan.objects]
        return
    count = rng.randint(*plan.object_count)
    blockers = _blockers(level)
    bg = level.background
    palette = list(plan.palette.items())
    placed = []
    while len(placed) < count:
        name = rng.weighted(palette)
        kind = plan.kinds.get(name, "nature")
        size = cat.OBJECTS[name]
        group = rng.randint(1, 3) if kind == "nature" else 1
        anchor = None
        added = False
        for _ in range(OBJECT_TRIES):
            runway = None
            if kind == "airport":
                runway = rng.choice(level.runways)
                x, y = _spot_near_runway(runway, bg, size, rng)
            elif anchor is not None:
                x, y = anchor[0] + rng.uniform(-70, 70), anchor[1] + rng.uniform(-70, 70)
            else:
                x, y = rng.uniform(0, 640), rng.uniform(0, 1136)
            o = model.Obj(name, float(round(x)), float(round(y)), _object_rotation(kind, rng, runway))
            if _object_fits(o, blockers, placed, bg):
                placed.append(o)
                added = True
                if len(placed) >= count:
                    break
                group -= 1
                if group <= 0:
                    break
                anchor = (x, y)
        if not added:
            # No room left for this kind of object: ask for one fewer rather than loop forever.
            count -= 1
    level.objects = placed


def build(plan):
    rng = Rng(plan.seed, plan.number, plan.salt)
    level = place_runways(plan, rng)
    place_objects(level, plan, Rng(plan.seed, plan.number, plan.salt, 1))
    return level
