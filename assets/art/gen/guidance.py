"""Pictures that teach and answer the player in play: the first-play hand, the arrival markers
at the screen's edge, the near-miss ring, and the level map's badge for completed levels.

  Tutorial_Hand.png       100 x 120  a pointing hand; its fingertip is at (35, 6), near the top left
  Arrival_Marker_%d.png   84 x 84    1..3: a round badge in runway r's colour with its shape mark
                                     and a chevron pointing up (the node turns it to face inwards)
  Near_Miss_Ring.png      120 x 120  a white-and-black dashed ring with warning notches: reads
                                     without its red
  Level_Done_Badge.png    52 x 52    a green disc with a white tick
"""

import math

from svgkit import INK, Svg, circle, darker, fmt, group, lighter, path, polygon, rect, text

SLOTS = {1: "#00b4ca", 2: "#ffce43", 3: "#fc0027"}


def tutorial_hand():
    s = Svg(100, 120)
    # index finger pointing up-left, the other fingers curled into the palm
    hand = ("M28 12 C28 2 42 2 42 12 L42 50 L44 50 C44 43 54 43 54 50 L54 54 C55 47 65 47 65 55 L65 59 "
            "C66 52 76 53 76 60 L76 84 C76 100 66 112 50 112 L44 112 C34 112 28 106 22 96 L10 74 "
            "C6 67 14 61 20 66 L30 78 Z")
    s.add(group([
        path(hand, fill=s.linear([(0, "#ffffff"), (1, "#ffe3c4")], 0, 0, 1, 1), stroke=INK, stroke_width=4,
             stroke_linejoin="round"),
        path("M54 56 L54 64 M65 61 L65 68", fill="none", stroke=darker("#ffe3c4", 0.3),
             stroke_width=2.5, stroke_linecap="round"),
        rect(32, 96, 36, 12, 5, fill="#8ec5ff", stroke=INK, stroke_width=3),
    ], filter=s.shadow(3, 5, 3, 0.35)))
    return s.render()


def _shape_mark(r, cx, cy, size):
    if r == 1:
        return circle(cx, cy, size * 0.55, fill="none", stroke="#ffffff", stroke_width=size * 0.3)
    if r == 3:
        h = size * 0.95
        p = [(cx, cy - h * 0.62), (cx + h * 0.6, cy + h * 0.42), (cx - h * 0.6, cy + h * 0.42)]
        return polygon(p, fill="#ffffff", stroke=INK, stroke_width=1.5, stroke_linejoin="round")
    return text(cx, cy + size * 0.62, "H", size * 1.75, fill="#ffffff", stroke=INK, sw=3)


def arrival_marker(r):
    s = Svg(84, 84)
    c = SLOTS[r]
    chevron = [(42, 2), (64, 28), (20, 28)]
    s.add(group([
        polygon(chevron, fill=c, stroke=INK, stroke_width=3.5, stroke_linejoin="round"),
        circle(42, 52, 28, fill="#ffffff", stroke=INK, stroke_width=3.5),
        circle(42, 52, 22, fill=s.vgrad(lighter(c, 0.25), darker(c, 0.1))),
        _shape_mark(r, 42, 52, 16),
    ], filter=s.shadow(0, 3, 2, 0.35)))
    return s.render()


def near_miss_ring():
    s = Svg(120, 120)
    c = 60
    parts = [circle(c, c, 50, fill="none", stroke="#000000", stroke_width=9, opacity=0.55),
             circle(c, c, 50, fill="none", stroke="#ffffff", stroke_width=5, stroke_dasharray="14 8")]
    # four notches pointing inwards, like a warning sign's corners
    for k in range(4):
        a = math.radians(45 + 90 * k)
        ox, oy = c + 58 * math.cos(a), c + 58 * math.sin(a)
        ix, iy = c + 40 * math.cos(a), c + 40 * math.sin(a)
        px, py = -math.sin(a) * 9, math.cos(a) * 9
        parts.append(polygon([(ix, iy), (ox + px, oy + py), (ox - px, oy - py)], fill="#ffffff", stroke="#000000",
                             stroke_width=2.5, stroke_linejoin="round"))
    s.add(group(parts))
    return s.render()


def level_done_badge():
    s = Svg(52, 52)
    s.add(group([
        circle(26, 26, 22, fill=s.vgrad("#7be07b", "#2f9e3a"), stroke=INK, stroke_width=3.5),
        path("M15 27 L23 35 L38 18", fill="none", stroke="#ffffff", stroke_width=6, stroke_linecap="round",
             stroke_linejoin="round"),
    ], filter=s.shadow(0, 2, 1.5, 0.35)))
    return s.render()


def images():
    out = {"Tutorial_Hand.png": tutorial_hand(), "Near_Miss_Ring.png": near_miss_ring(),
           "Level_Done_Badge.png": level_done_badge()}
    for r in SLOTS:
        out["Arrival_Marker_%d.png" % r] = arrival_marker(r)
    return out
