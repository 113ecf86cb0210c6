"""The level map pictures, 900 x 1136 each, stacked into one tall route.

Level_Bg_1 is the first page (the home airport at the bottom, levels 1-3), Level_Bg_2 is repeated
for pages 2-30 (four levels each) and must join itself seamlessly, Level_Bg_3 crowns the route
with the sky and the finish. The route runs up the picture at x = 440, where the game puts the
level circles (heights from the bottom: page 1 at 457, 743, 1012; the repeated page at 153, 441,
726, 994). On a phone only x 130 ... 770 of a picture is on screen.
"""

import math
import random

from backgrounds import soft_cloud, tree_top, tufts
from svgkit import INK, Svg, blob, circle, darker, ellipse, fmt, group, lighter, path, rect, smooth_open

W, H = 900, 1136
ROUTE_X = 440
BASE = "#8fd16a"


def route(s, heights, y_from, y_to, bulge=70):
    """Dashed flight path through the circle heights, swinging left and right between them.

    Every key point has a vertical tangent, so pages join without a kink."""
    keys = sorted({H - y_from, H - y_to} | {H - h for h in heights}, reverse=True)
    d = ["M%s %s" % (fmt(ROUTE_X), fmt(keys[0]))]
    side = 1
    for ya, yb in zip(keys, keys[1:]):
        ym = (ya + yb) / 2
        xm = ROUTE_X + side * bulge
        side = -side
        q = (ya - yb) / 4
        d.append("C%s %s %s %s %s %s" % (fmt(ROUTE_X), fmt(ya - q), fmt(xm), fmt(ym + q * 0.9), fmt(xm), fmt(ym)))
        d.append("C%s %s %s %s %s %s" % (fmt(xm), fmt(ym - q * 0.9), fmt(ROUTE_X), fmt(yb + q), fmt(ROUTE_X), fmt(yb)))
    p = "".join(d)
    s.add(path(p, fill="none", stroke="#000000", stroke_width=22, opacity=0.12, transform="translate(4 6)"))
    s.add(path(p, fill="none", stroke="#ffffff", stroke_width=18, stroke_linecap="round"))
    s.add(path(p, fill="none", stroke="#f2a23a", stroke_width=8, stroke_linecap="round", stroke_dasharray="2 20"))


def forest(s, rng, cx, cy, n, spread):
    for _ in range(n):
        a, r = rng.uniform(0, 6.28), spread * math.sqrt(rng.random())
        s.add(tree_top(cx + r * math.cos(a), cy + r * math.sin(a) * 0.8, rng.uniform(14, 22),
                       rng.choice(["#4fa83a", "#3f8f3a", "#5cb844"])))


def lake(s, rng, cx, cy, rx, ry):
    s.add(path(blob(rng, cx, cy, rx + 10, ry + 10, n=10, jitter=0.12), fill="#6fbb4c"))
    s.add(path(blob(rng, cx, cy, rx, ry, n=10, jitter=0.12), fill=s.vgrad("#7fd3f0", "#3fa9dc"), stroke="#5a9a3c",
               stroke_width=3))
    for _ in range(4):
        x, y = cx + rng.uniform(-rx * 0.5, rx * 0.5), cy + rng.uniform(-ry * 0.4, ry * 0.4)
        s.add(path("M%s %s q6 -5 12 0 q6 5 12 0" % (fmt(x), fmt(y)), fill="none", stroke="#ffffff", stroke_width=2.5,
                   opacity=0.6, stroke_linecap="round"))


def fields(s, rng, cx, cy):
    for i in range(3):
        w, h = rng.uniform(90, 130), rng.uniform(70, 100)
        x, y = cx + (i - 1) * 110, cy + rng.uniform(-20, 20)
        col = rng.choice(["#e9d45a", "#c9a24a", "#9b7fe0", "#7fbf4a"])
        s.add(group([rect(-w / 2, -h / 2, w, h, 12, fill=col, stroke=darker(col, 0.3), stroke_width=2.5),
                     *[rect(-w / 2 + 6, -h / 2 + 8 + k * 14, w - 12, 5, 2.5, fill=lighter(col, 0.25))
                       for k in range(int((h - 12) / 14))]],
                    transform="translate(%s %s) rotate(%s)" % (fmt(x), fmt(y), fmt(rng.uniform(-10, 10)))))


def house(s, cx, cy, color, rng):
    s.add(group([rect(cx - 22, cy - 16, 44, 36, 5, fill="#000000", opacity=0.15, transform="translate(4 5)"),
                 rect(cx - 22, cy - 16, 44, 36, 5, fill=color, stroke=INK, stroke_width=2.5),
                 path("M%s %s L%s %s" % (fmt(cx - 22), fmt(cy + 2), fmt(cx + 22), fmt(cy + 2)), stroke=darker(color, 0.3),
                      stroke_width=2.5)]))


def ground(s, rng):
    s.add(rect(0, 0, W, H, 0, fill=BASE))
    for _ in range(26):
        # kept clear of the top and bottom edges so the repeated page joins itself
        x, y = rng.uniform(0, W), rng.uniform(110, H - 110)
        rx = rng.uniform(50, 110)
        s.add(path(blob(rng, x, y, rx, rx * 0.6, n=8, jitter=0.2), fill=rng.choice(["#7fc35a", "#a0dc7a"]),
                   opacity=0.45))
    tufts(s, rng, 320, "#4e9a34", box=(0, 20, W, H - 20))


def page_repeat():
    s, rng = Svg(W, H), random.Random(2002)
    ground(s, rng)
    # a river crossing the middle of the page, well away from the seams
    river = [(-40, 560), (150, 520), (300, 600), (520, 540), (700, 610), (940, 570)]
    s.add(path(smooth_open(river), fill="none", stroke="#5a9a3c", stroke_width=62, opacity=0.5,
               stroke_linecap="round"))
    s.add(path(smooth_open(river), fill="none", stroke=s.vgrad("#7fd3f0", "#3fa9dc"), stroke_width=48,
               stroke_linecap="round"))
    # a little bridge where the route crosses
    s.add(group([rect(ROUTE_X - 40, 548, 80, 56, 8, fill="#c9823f", stroke=INK, stroke_width=3),
                 *[rect(ROUTE_X - 36 + k * 12, 552, 6, 48, 2, fill="#a4622c") for k in range(7)]],
                transform="rotate(-8 %d 576)" % ROUTE_X))
    lake(s, rng, 210, 880, 90, 60)
    forest(s, rng, 650, 850, 16, 90)
    forest(s, rng, 230, 260, 14, 80)
    fields(s, rng, 660, 300)
    for x, y, c in ((600, 700, "#f2c6b4"), (650, 740, "#e9d3b0"), (250, 420, "#c9e0d2")):
        house(s, x, y, c, rng)
    for cx, cy, k in ((150, 100, 0.9), (760, 470, 1.0), (170, 700, 0.8), (760, 1030, 0.9)):
        s.add(soft_cloud(cx, cy, k, 0.75))
    route(s, [153, 441, 726, 994], 0, H)
    return s.render()


def page_first():
    s, rng = Svg(W, H), random.Random(2001)
    ground(s, rng)
    # the home airport along the bottom, where the route starts
    s.add(group([rect(60, 980, 780, 120, 30, fill="#c3ccd4", stroke=INK, stroke_width=4),
                 rect(80, 1000, 740, 80, 22, fill="#505963"),
                 *[rect(x, 1037, 36, 6, 3, fill="#ffffff", opacity=0.85) for x in range(110, 800, 70)]]))
    s.add(group([rect(130, 870, 150, 80, 12, fill="#e8ecf1", stroke=INK, stroke_width=3),
                 rect(142, 882, 126, 22, 8, fill="#7cc7f5", stroke=INK, stroke_width=2),
                 circle(640, 900, 30, fill="#ffffff", stroke=INK, stroke_width=3),
                 circle(640, 900, 19, fill="#4fa3e8", stroke=INK, stroke_width=2)], filter=s.shadow(4, 6, 3, 0.25)))
    lake(s, rng, 230, 520, 95, 60)
    forest(s, rng, 680, 560, 16, 90)
    forest(s, rng, 200, 200, 12, 80)
    fields(s, rng, 660, 240)
    for cx, cy, k in ((160, 700, 0.9), (760, 380, 1.0), (140, 60, 0.8)):
        s.add(soft_cloud(cx, cy, k, 0.75))
    route(s, [457, 743, 1012], 70, H)
    return s.render()


def page_last():
    s, rng = Svg(W, H), random.Random(2003)
    # land at the bottom (joining the repeated page), rising into the sky and the clouds
    s.add(rect(0, 0, W, H, 0, fill=s.vgrad("#4fb8ff", "#bfeaff")))
    s.add(path("M0 700 Q220 640 450 690 T900 680 L900 1136 L0 1136 Z", fill=BASE))
    tufts(s, rng, 160, "#4e9a34", box=(0, 720, W, H - 20))
    forest(s, rng, 200, 860, 12, 80)
    forest(s, rng, 700, 900, 12, 80)
    for cx, cy, k in ((150, 180, 1.3), (720, 140, 1.1), (450, 380, 1.5), (120, 560, 1.0), (780, 560, 1.2),
                      (300, 680, 0.9), (640, 700, 0.9)):
        s.add(soft_cloud(cx, cy, k, 0.95))
    # a golden trophy above the finish banner
    s.add(group([ellipse(ROUTE_X, 880, 120, 120, fill=s.radial([(0, "#fff6b0", 0.9), (1, "#ffd23a", 0)])),
                 path("M%s 820 h80 q0 70 -40 78 q-40 -8 -40 -78 Z" % fmt(ROUTE_X - 40), fill=s.vgrad("#fff27a", "#f2a23a"),
                      stroke=INK, stroke_width=4),
                 rect(ROUTE_X - 10, 896, 20, 24, 3, fill="#f2a23a", stroke=INK, stroke_width=3),
                 rect(ROUTE_X - 34, 918, 68, 18, 6, fill="#c96f12", stroke=INK, stroke_width=3)],
                filter=s.shadow(0, 5, 3, 0.3)))
    route(s, [], 0, 70)
    return s.render()


def images():
    return {
        "Level_Bg_1.png": page_first(),
        "Level_Bg_2.png": page_repeat(),
        "Level_Bg_3.png": page_last(),
    }
