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
from svgkit import INK, Svg, blob, circle, darker, ellipse, fmt, group, lighter, path, polygon, rect, ribbon, smooth_open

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


# ------------------------------------------------------------------ the ten chapters' regions
#
# Map_Region_%d.png (900 x 1136, clear in the middle) lies over every page of chapter d: its
# ground and scenery along both sides of the route, so the journey reads from meadow to
# mountains while the page pictures stay. Map_Chapter_%d.png is the chapter's name on a ribbon,
# beside its first level. Nothing comes within 60 of the top and bottom edges, where pages meet,
# nor between x 330 and 560, where the route and its circles are.

CHAPTERS = ["Green meadow", "Lavender country", "Desert strip", "Island hop", "Autumn farms", "Snowfield",
            "Beach resort", "Harbour", "City airport", "Mountain valley"]
RIBBONS = ["#5cb844", "#9b7fe0", "#e0a23a", "#2fa6d9", "#e07a2e", "#7fb4d9", "#f2b134", "#3a7fc4", "#7d8794",
           "#8a6f5a"]
SIDES = ((40, 320), (580, 860))  # x ranges of the two margins


def _patches(s, rng, color, opacity=0.9):
    """Two soft patches of the region's ground on each side, away from the seams: a wide faint
    rim under a fuller heart, so the region melts into the meadow."""
    for x0, x1 in SIDES:
        for cy in (300, 820):
            cx = (x0 + x1) / 2
            rx = (x1 - x0) / 2 + 40
            s.add(path(blob(rng, cx, cy, rx + 24, 250, n=10, jitter=0.12), fill=color, opacity=opacity * 0.45))
            s.add(path(blob(rng, cx, cy, rx, 226, n=10, jitter=0.12), fill=color, opacity=opacity,
                       stroke=darker(color, 0.12), stroke_width=2, stroke_opacity=0.5))
            for _ in range(5):
                s.add(path(blob(rng, cx + rng.uniform(-rx * 0.5, rx * 0.5), cy + rng.uniform(-150, 150),
                                rng.uniform(30, 60), rng.uniform(20, 40), n=8, jitter=0.2),
                           fill=rng.choice([lighter(color, 0.12), darker(color, 0.06)]), opacity=0.6))


def _spots(rng, n):
    """Places in the margins, over the patches."""
    out = []
    for _ in range(n):
        x0, x1 = SIDES[rng.randint(0, 1)]
        cy = rng.choice((300, 820))
        out.append((rng.uniform(x0 + 20, x1 - 20), rng.uniform(cy - 170, cy + 170)))
    return out


def _pine(x, y, r, snow=False):
    col = "#2f7d4a"
    pts = [(x, y - r * 1.3), (x + r, y + r * 0.7), (x - r, y + r * 0.7)]
    out = [ellipse(x + r * 0.2, y + r * 0.8, r * 0.9, r * 0.3, fill="#000000", opacity=0.15),
           polygon(pts, fill=col, stroke=darker(col, 0.35), stroke_width=2, stroke_linejoin="round")]
    if snow:
        out.append(polygon([(x, y - r * 1.3), (x + r * 0.45, y - r * 0.4), (x, y - r * 0.55), (x - r * 0.45, y - r * 0.4)],
                           fill="#ffffff"))
    return "".join(out)


def _palm(x, y, r):
    out = [ellipse(x + 4, y + 5, r, r * 0.4, fill="#000000", opacity=0.15)]
    for k in range(6):
        a = k * math.pi / 3 + 0.3
        out.append(ellipse(x + math.cos(a) * r * 0.55, y + math.sin(a) * r * 0.55, r * 0.6, r * 0.2, fill="#3fa34a",
                           stroke="#2a6e33", stroke_width=1.5,
                           transform="rotate(%s %s %s)" % (fmt(math.degrees(a)), fmt(x + math.cos(a) * r * 0.55),
                                                           fmt(y + math.sin(a) * r * 0.55))))
    out.append(circle(x, y, r * 0.18, fill="#8a5a2b"))
    return "".join(out)


def _boat(x, y, k=1.0):
    return group([ellipse(x, y, 12 * k, 28 * k, fill="#ffffff", stroke=INK, stroke_width=2.5),
                  rect(x - 6 * k, y - 8 * k, 12 * k, 16 * k, 3, fill="#f5523c", stroke=INK, stroke_width=2)])


def _water(s, rng, color="#4fb8e6"):
    _patches(s, rng, color, 0.95)
    for x, y in _spots(rng, 26):
        s.add(path("M%s %s q7 -5 14 0 q7 5 14 0" % (fmt(x), fmt(y)), fill="none", stroke="#ffffff", stroke_width=2.5,
                   opacity=0.6, stroke_linecap="round"))


def region(k):
    s, rng = Svg(W, H), random.Random(3000 + k)
    if k == 1:  # green meadow: hedges, flowers, haystacks
        _patches(s, rng, "#a3df77")
        for x, y in _spots(rng, 24):
            s.add(tree_top(x, y, rng.uniform(14, 20), rng.choice(["#4fa83a", "#5cb844"])))
        for x, y in _spots(rng, 30):
            s.add(circle(x, y, 5, fill=rng.choice(["#ff8fb0", "#ffe066", "#ffffff"]), stroke=INK, stroke_width=1.2))
    elif k == 2:  # lavender rows
        _patches(s, rng, "#c7b6ec")
        for x0, x1 in SIDES:
            for cy in (300, 820):
                for j in range(-5, 6):
                    # rows of round bushes, shorter towards the patch's ends
                    half = (x1 - x0) / 2 - 30 - abs(j) * 9
                    xm = (x0 + x1) / 2
                    x = xm - half
                    while x <= xm + half:
                        s.add(circle(x, cy + j * 32, 8.5, fill=rng.choice(["#8e6fd6", "#9d7fe0", "#7f5fc9"]),
                                     stroke="#5f45a8", stroke_width=1.2))
                        x += 15
    elif k == 3:  # desert: dunes and cacti
        _patches(s, rng, "#f1d08a")
        for x, y in _spots(rng, 10):
            s.add(path("M%s %s q30 -18 60 0" % (fmt(x - 30), fmt(y)), fill="none", stroke="#d9ae5c", stroke_width=4,
                       stroke_linecap="round"))
        for x, y in _spots(rng, 16):
            s.add(group([rect(x - 7, y - 26, 14, 52, 7, fill="#4caf50", stroke=INK, stroke_width=2.5),
                         rect(x - 22, y - 10, 10, 22, 5, fill="#4caf50", stroke=INK, stroke_width=2),
                         rect(x + 12, y - 18, 10, 22, 5, fill="#4caf50", stroke=INK, stroke_width=2)]))
    elif k == 4:  # islands in the sea
        _water(s, rng)
        for x, y in _spots(rng, 6):
            s.add(path(blob(rng, x, y, 46, 36, n=8, jitter=0.15), fill="#f4dc9a", stroke="#c9a85a", stroke_width=2))
            s.add(_palm(x, y - 4, 18))
        for x, y in _spots(rng, 3):
            s.add(_boat(x, y))
    elif k == 5:  # autumn woods and hay
        _patches(s, rng, "#d9b26a")
        for x, y in _spots(rng, 26):
            s.add(tree_top(x, y, rng.uniform(14, 22), rng.choice(["#e0782e", "#d9532b", "#f2b134"])))
        for x, y in _spots(rng, 6):
            s.add(circle(x, y, 12, fill="#f2cf5b", stroke="#a87b22", stroke_width=2.5))
    elif k == 6:  # snowfield
        _patches(s, rng, "#f4f8fb")
        for x, y in _spots(rng, 28):
            s.add(_pine(x, y, rng.uniform(14, 20), snow=True))
    elif k == 7:  # beach: sand, sea edge, palms and parasols
        _patches(s, rng, "#f7e0a6")
        for x, y in _spots(rng, 16):
            s.add(_palm(x, y, 20))
        for x, y in _spots(rng, 6):
            s.add(circle(x, y, 14, fill=rng.choice(["#f5523c", "#3aa7f0", "#ffd23a"]), stroke=INK, stroke_width=2))
    elif k == 8:  # harbour: basins, piers and boats
        _water(s, rng, "#3fa0d6")
        for x, y in _spots(rng, 4):
            s.add(rect(x - 60, y - 10, 120, 20, 5, fill="#b98a52", stroke="#7a5426", stroke_width=2.5))
        for x, y in _spots(rng, 6):
            s.add(_boat(x, y, 0.9))
    elif k == 9:  # city blocks
        _patches(s, rng, "#aab3bd")
        for x, y in _spots(rng, 20):
            w, h = rng.uniform(34, 56), rng.uniform(34, 60)
            c = rng.choice(["#e9ecef", "#cfd6de", "#f2c6b4", "#b8c7d9"])
            s.add(group([rect(x - w / 2 + 4, y - h / 2 + 5, w, h, 4, fill="#000000", opacity=0.18),
                         rect(x - w / 2, y - h / 2, w, h, 4, fill=c, stroke=INK, stroke_width=2)] +
                        [rect(x - w / 2 + 5 + i * 10, y - h / 2 + 6 + j * 12, 5, 6, 1, fill="#7cc7f5")
                         for i in range(int((w - 8) // 10)) for j in range(int((h - 10) // 12))]))
    else:  # mountain valley: peaks with snow caps
        _patches(s, rng, "#b3a89b")
        for x, y in _spots(rng, 18):
            r = rng.uniform(26, 40)
            s.add(polygon([(x, y - r), (x + r, y + r * 0.7), (x - r, y + r * 0.7)], fill="#8a7f74",
                          stroke=darker("#8a7f74", 0.3), stroke_width=2, stroke_linejoin="round"))
            s.add(polygon([(x, y - r), (x + r * 0.4, y - r * 0.35), (x, y - r * 0.45), (x - r * 0.4, y - r * 0.35)],
                          fill="#ffffff"))
    return s.render()


def chapter_ribbon(k):
    s = Svg(340, 96)
    w = max(170, 12.5 * len(CHAPTERS[k - 1]) + 36)
    s.add(ribbon(s, 170, 46, w, 50, RIBBONS[k - 1], CHAPTERS[k - 1], size=22))
    return s.render()


def images():
    out = {
        "Level_Bg_1.png": page_first(),
        "Level_Bg_2.png": page_repeat(),
        "Level_Bg_3.png": page_last(),
    }
    for k in range(1, len(CHAPTERS) + 1):
        out["Map_Region_%d.png" % k] = region(k)
        out["Map_Chapter_%d.png" % k] = chapter_ribbon(k)
    return out
