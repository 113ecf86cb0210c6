"""Full-screen pictures: the ten play fields View_%d_Bg.png (640 x 1136, seen from above) and the
backgrounds of the menus (splash, main screen, shop, spin wheel).

The fields stay calm in the middle so planes, runways and drawn paths read well; detail goes to
texture and edges. A soft darker band at the top keeps the white HUD labels readable on every
field (snow and sand included). Every random choice comes from a fixed seed.
"""

import math
import random

from svgkit import (INK, Svg, blob, circle, darker, ellipse, fmt, group, lighter, mix, path, polygon, rect,
                    smooth_open)

W, H = 640, 1136


# ------------------------------------------------------------------ shared pieces

def hud_shade(s, strength=0.32):
    s.add(rect(0, 0, W, 250, 0, fill=s.linear([(0, "#000000", strength), (1, "#000000", 0)])))


def vignette(s, strength=0.18):
    s.add(rect(0, 0, W, H, 0, fill=s.radial([(0.55, "#000000", 0), (1, "#000000", strength)], 0.5, 0.5, 0.72)))


def tufts(s, rng, n, color, box=(0, 0, W, H), size=(5, 9), opacity=0.55):
    x0, y0, x1, y1 = box
    d = []
    for _ in range(n):
        x, y = rng.uniform(x0, x1), rng.uniform(y0, y1)
        k = rng.uniform(*size)
        d.append("M%s %s l%s %s M%s %s l%s %s M%s %s l%s %s" % (
            fmt(x), fmt(y), fmt(-k * 0.45), fmt(-k), fmt(x), fmt(y), fmt(0), fmt(-k * 1.2), fmt(x), fmt(y),
            fmt(k * 0.45), fmt(-k)))
    s.add(path("".join(d), fill="none", stroke=color, stroke_width=1.8, stroke_linecap="round", opacity=opacity))


def flowers(s, rng, n, colors, box=(0, 0, W, H), r=(2.2, 3.4)):
    x0, y0, x1, y1 = box
    out = []
    for _ in range(n):
        cx, cy = rng.uniform(x0, x1), rng.uniform(y0, y1)
        for _ in range(rng.randint(3, 6)):
            x, y = cx + rng.uniform(-14, 14), cy + rng.uniform(-10, 10)
            rr = rng.uniform(*r)
            out.append(circle(x, y, rr, fill=rng.choice(colors)))
            out.append(circle(x, y, rr * 0.35, fill="#fff3a0"))
    s.add(group(out, opacity=0.9))


def spots(s, rng, n, colors, box=(0, 0, W, H), r=(30, 80), opacity=0.35, squash=0.7):
    x0, y0, x1, y1 = box
    out = []
    for _ in range(n):
        rx = rng.uniform(*r)
        out.append(path(blob(rng, rng.uniform(x0, x1), rng.uniform(y0, y1), rx, rx * squash, n=8, jitter=0.22,
                             rot=rng.uniform(0, 6.28)), fill=rng.choice(colors)))
    s.add(group(out, opacity=opacity))


def tree_top(cx, cy, r, color, rng=None):
    """A round tree crown seen from above, lit from the top left."""
    return (circle(cx + r * 0.25, cy + r * 0.35, r, fill="#000000", opacity=0.18)
            + circle(cx, cy, r, fill=color, stroke=darker(color, 0.35), stroke_width=max(1.2, r * 0.08))
            + circle(cx - r * 0.28, cy - r * 0.3, r * 0.5, fill=lighter(color, 0.25), opacity=0.8))


def waves(s, rng, n, box=(0, 0, W, H), color="#ffffff", opacity=0.45, size=(10, 18)):
    x0, y0, x1, y1 = box
    d = []
    for _ in range(n):
        x, y = rng.uniform(x0, x1), rng.uniform(y0, y1)
        k = rng.uniform(*size)
        d.append("M%s %s q%s %s %s 0 q%s %s %s 0" % (fmt(x), fmt(y), fmt(k / 2), fmt(-k * 0.45), fmt(k),
                                                      fmt(k / 2), fmt(k * 0.45), fmt(k)))
    s.add(path("".join(d), fill="none", stroke=color, stroke_width=2.2, stroke_linecap="round", opacity=opacity))


def island(s, rng, cx, cy, rx, ry, grass="#7ccf5c", sand="#f4dc9a"):
    rot = rng.uniform(0, 6.28)
    shape = blob(rng, cx, cy, rx, ry, n=10, jitter=0.12, rot=rot)
    s.add(path(blob(random.Random(rng.random()), cx, cy, rx + 22, ry + 22, n=10, jitter=0.1, rot=rot),
               fill="#9ee6f2", opacity=0.55))
    s.add(path(shape, fill=sand, stroke=darker(sand, 0.25), stroke_width=2))
    inner = blob(random.Random(rng.random()), cx - rx * 0.04, cy - ry * 0.06, rx * 0.78, ry * 0.76, n=10,
                 jitter=0.1, rot=rot)
    s.add(path(inner, fill=s.radial([(0, lighter(grass, 0.12)), (1, darker(grass, 0.08))]),
               stroke=darker(grass, 0.25), stroke_width=1.5))


def field_rows(s, cx, cy, w, h, angle, base, row, spacing=14, width=7, r=16):
    """A cultivated field: a rounded patch with rows, rotated."""
    clip = s.clip(rect(-w / 2, -h / 2, w, h, r))
    rows = [rect(-w / 2, -h / 2, w, h, r, fill=base)]
    y = -h / 2 + spacing / 2
    while y < h / 2:
        rows.append(rect(-w / 2, y - width / 2, w, width, width / 2, fill=row))
        y += spacing
    s.add(group([group(rows, clip_path=clip),
                 rect(-w / 2, -h / 2, w, h, r, fill="none", stroke=darker(base, 0.3), stroke_width=2.5)],
                transform="translate(%s %s) rotate(%s)" % (fmt(cx), fmt(cy), fmt(angle))))


def mow_stripes(s, c1, c2, width=80, angle=-22):
    bands = []
    for i in range(-12, 24):
        bands.append(rect(i * width * 2, -400, width, 2200, 0, fill=c2))
    s.add(rect(0, 0, W, H, 0, fill=c1))
    s.add(group(bands, transform="rotate(%s %s %s)" % (fmt(angle), fmt(W / 2), fmt(H / 2)), opacity=0.55))


# ------------------------------------------------------------------ the ten fields

def field_meadow():
    s, rng = Svg(W, H), random.Random(101)
    mow_stripes(s, "#86cc5e", "#95d86c")
    spots(s, rng, 14, ["#6fbb4c", "#a3e07a"], r=(40, 110), opacity=0.35)
    # a pond in the lower right corner
    s.add(path(blob(rng, 590, 1060, 120, 80, n=10, jitter=0.1), fill="#6fbb4c"))
    s.add(path(blob(rng, 595, 1065, 100, 64, n=10, jitter=0.1), fill=s.vgrad("#7fd3f0", "#3fa9dc"),
               stroke="#5a9a3c", stroke_width=3))
    waves(s, rng, 6, box=(530, 1030, 640, 1100), opacity=0.6, size=(8, 12))
    tufts(s, rng, 420, "#4e9a34")
    flowers(s, rng, 26, ["#ffffff", "#ffd23a", "#ff8fb8"])
    hud_shade(s)
    vignette(s)
    return s.render()


def field_desert():
    s, rng = Svg(W, H), random.Random(202)
    s.add(rect(0, 0, W, H, 0, fill=s.vgrad("#f6d795", "#eec47a")))
    # dune ripples
    for i in range(26):
        y = 40 + i * 44 + rng.uniform(-8, 8)
        pts = [(x, y + 14 * math.sin(x / 70.0 + i)) for x in range(-40, W + 80, 80)]
        s.add(path(smooth_open(pts), fill="none", stroke="#d9a95e", stroke_width=rng.uniform(2, 4),
                   opacity=0.45, stroke_linecap="round"))
    spots(s, rng, 12, ["#e3b467", "#fae3ad"], r=(60, 140), opacity=0.35, squash=0.45)
    # dry cracked clay patch
    cx, cy = 140, 900
    s.add(path(blob(rng, cx, cy, 90, 60), fill="#e6bd7a", stroke="#c99b55", stroke_width=2))
    d = []
    for _ in range(14):
        x, y = cx + rng.uniform(-70, 70), cy + rng.uniform(-45, 45)
        d.append("M%s %s l%s %s l%s %s" % (fmt(x), fmt(y), fmt(rng.uniform(-18, 18)), fmt(rng.uniform(-12, 12)),
                                          fmt(rng.uniform(-14, 14)), fmt(rng.uniform(-10, 10))))
    s.add(path("".join(d), fill="none", stroke="#b98848", stroke_width=1.6, opacity=0.7))
    # pebbles
    for _ in range(60):
        x, y, r = rng.uniform(0, W), rng.uniform(0, H), rng.uniform(2, 5)
        s.add(ellipse(x, y, r, r * 0.75, fill=rng.choice(["#c9955a", "#b07d48", "#dcb27a"]), opacity=0.8))
    hud_shade(s, 0.38)
    vignette(s, 0.16)
    return s.render()


def field_snow():
    s, rng = Svg(W, H), random.Random(303)
    s.add(rect(0, 0, W, H, 0, fill=s.vgrad("#f4f9fd", "#e4eff8")))
    spots(s, rng, 18, ["#d3e3f1", "#ffffff"], r=(60, 150), opacity=0.55, squash=0.5)
    # wind ripples across the snow
    for i in range(22):
        y = 120 + i * 48 + rng.uniform(-10, 10)
        pts = [(x, y + 10 * math.sin(x / 90.0 + i * 1.7)) for x in range(-40, W + 80, 90)]
        s.add(path(smooth_open(pts), fill="none", stroke="#c4d7e8", stroke_width=rng.uniform(1.5, 3),
                   opacity=0.55, stroke_linecap="round"))
    # a frozen pond
    s.add(path(blob(rng, 110, 1040, 120, 70, n=10, jitter=0.1), fill=s.vgrad("#cdeefc", "#9fd6f0"),
               stroke="#ffffff", stroke_width=6))
    s.add(path("M40 1030 l40 12 l30 -18 l40 24 M90 1070 l30 -26", fill="none", stroke="#ffffff",
               stroke_width=2, opacity=0.8))
    # ski tracks
    pts = [(-20, 760), (160, 700), (330, 760), (520, 640), (680, 660)]
    for off in (0, 10):
        s.add(path(smooth_open([(x, y + off) for x, y in pts]), fill="none", stroke="#c7d8e8", stroke_width=3,
                   opacity=0.8))
    # snowy pines along the edges, rocks peeking out of the snow
    for _ in range(26):
        x = rng.choice([rng.uniform(-10, 70), rng.uniform(570, 650)])
        y = rng.uniform(180, H)
        r = rng.uniform(14, 22)
        star = []
        for k in range(16):
            a = math.radians(k * 22.5)
            rr = r if k % 2 == 0 else r * 0.55
            star.append((x + rr * math.cos(a), y + rr * math.sin(a)))
        s.add(circle(x + r * 0.3, y + r * 0.4, r, fill="#9fb8cf", opacity=0.35))
        s.add(polygon(star, fill="#3f7f6a", stroke="#2a5a4a", stroke_width=1.5, stroke_linejoin="round"))
        s.add(circle(x - r * 0.1, y - r * 0.1, r * 0.55, fill="#ffffff", opacity=0.9))
    for _ in range(8):
        x, y = rng.uniform(60, 580), rng.uniform(250, 1050)
        s.add(path(blob(rng, x, y, 12, 8, n=7), fill="#8d97a3", stroke="#6b7480", stroke_width=1.5))
        s.add(path(blob(rng, x - 2, y - 3, 9, 4, n=7), fill="#ffffff", opacity=0.95))
    # sparkles
    for _ in range(70):
        x, y, r = rng.uniform(0, W), rng.uniform(0, H), rng.uniform(1, 2.4)
        s.add(circle(x, y, r, fill="#ffffff"))
    hud_shade(s, 0.42)
    vignette(s, 0.14)
    return s.render()


def field_islands():
    s, rng = Svg(W, H), random.Random(404)
    s.add(rect(0, 0, W, H, 0, fill=s.vgrad("#4fc4ea", "#2c9dd6")))
    spots(s, rng, 14, ["#62d0f0", "#2a8fcb"], r=(80, 160), opacity=0.35, squash=0.5)
    waves(s, rng, 90)
    # Two big islands joined by a sandbar carry the airfield; two islets and the sea between
    # them are for the boats.
    for cx, cy, rx, ry in ((215, 330, 215, 265), (440, 810, 215, 255), (545, 235, 78, 88), (105, 935, 82, 88)):
        island(s, rng, cx, cy, rx, ry)
        tufts(s, rng, int(40 * rx * ry / 18000), "#4e9a34",
              box=(cx - rx * 0.55, cy - ry * 0.5, cx + rx * 0.55, cy + ry * 0.55))
    for _ in range(6):
        x, y = rng.uniform(440, 620), rng.uniform(420, 560)
        s.add(ellipse(x, y, 9, 6, fill="#9aa3ad", stroke="#6b7480", stroke_width=1.5))
    hud_shade(s)
    vignette(s)
    return s.render()


def field_city():
    s, rng = Svg(W, H), random.Random(505)
    s.add(rect(0, 0, W, H, 0, fill="#8d97a3"))
    roofs = ["#e9d3b0", "#d7dde6", "#f2c6b4", "#c9e0d2", "#e6e0f2", "#f3e3a8", "#cfd8e6"]
    cols = [(0, 190), (226, 410), (446, 640)]
    rows = []
    y = -20
    while y < H:
        hgt = rng.choice([170, 200, 230])
        rows.append((y, y + hgt))
        y += hgt + 36
    for (x0, x1) in cols:
        for (y0, y1) in rows:
            s.add(rect(x0 + 6, y0 + 6, x1 - x0 - 12, y1 - y0 - 12, 10, fill="#c9cdd2"))  # pavement
            if rng.random() < 0.22:
                s.add(rect(x0 + 14, y0 + 14, x1 - x0 - 28, y1 - y0 - 28, 14, fill="#7ec45a",
                           stroke="#5a9a3c", stroke_width=2))
                for _ in range(5):
                    s.add(tree_top(rng.uniform(x0 + 34, x1 - 34), rng.uniform(y0 + 34, y1 - 34),
                                   rng.uniform(10, 16), "#4fa83a"))
                continue
            # two or three buildings per block
            n = rng.choice([2, 2, 3])
            bw = (x1 - x0 - 28 - (n - 1) * 8) / n
            for i in range(n):
                bx = x0 + 14 + i * (bw + 8)
                c = rng.choice(roofs)
                s.add(rect(bx + 5, y0 + 19, bw, y1 - y0 - 28, 6, fill="#000000", opacity=0.18))
                s.add(rect(bx, y0 + 14, bw, y1 - y0 - 28, 6, fill=c, stroke=darker(c, 0.3), stroke_width=2))
                s.add(rect(bx + 6, y0 + 20, bw - 12, y1 - y0 - 40, 4, fill="none", stroke=darker(c, 0.12),
                           stroke_width=2))
                for _ in range(rng.randint(1, 3)):
                    ux, uy = rng.uniform(bx + 12, bx + bw - 24), rng.uniform(y0 + 28, y1 - 40)
                    s.add(rect(ux, uy, 14, 10, 2, fill="#b2b8c0", stroke="#7d848e", stroke_width=1.2))
    # street markings
    for x in (208, 428):
        for y in range(0, H, 40):
            s.add(rect(x - 1.5, y, 3, 20, 1.5, fill="#ffffff", opacity=0.6))
    for (y0, y1) in rows:
        yy = y1 + 18
        for x in range(0, W, 40):
            s.add(rect(x, yy - 1.5, 20, 3, 1.5, fill="#ffffff", opacity=0.6))
    hud_shade(s)
    vignette(s)
    return s.render()


def field_autumn():
    s, rng = Svg(W, H), random.Random(606)
    s.add(rect(0, 0, W, H, 0, fill="#b78a4a"))
    palette = [("#e7a54a", "#d48c33"), ("#c9783a", "#b3662c"), ("#e8c867", "#d6b14e"), ("#a89a4c", "#93863e"),
               ("#d9904a", "#c27b38")]
    edges = []
    y = -30
    while y < H + 40:
        h = rng.uniform(170, 240)
        x = -30
        while x < W + 40:
            w = rng.uniform(190, 280)
            base, row = rng.choice(palette)
            field_rows(s, x + w / 2, y + h / 2, w - 14, h - 14, rng.uniform(-4, 4), base, row,
                       spacing=rng.choice([12, 16, 20]), width=5)
            edges.append((x, y, w, h))
            x += w
        y += h
    # hedgerows of orange and red crowns along some field edges
    crowns = ["#e0682a", "#f29a2e", "#c94a2a", "#d9b23a"]
    for x, y, w, h in edges:
        if rng.random() < 0.45:
            for k in range(rng.randint(3, 6)):
                s.add(tree_top(x + w * (k + 0.5) / 6 + rng.uniform(-8, 8), y + rng.uniform(-3, 3),
                               rng.uniform(9, 14), rng.choice(crowns)))
        elif rng.random() < 0.3:
            for k in range(rng.randint(2, 4)):
                s.add(tree_top(x + rng.uniform(-3, 3), y + h * (k + 0.5) / 4, rng.uniform(9, 14), rng.choice(crowns)))
    tufts(s, rng, 120, "#7a5426", opacity=0.4)
    hud_shade(s)
    vignette(s)
    return s.render()


def _mountain_side(s, rng, left):
    x_edge = 0 if left else W
    sgn = 1 if left else -1
    for layer, (col, reach) in enumerate((("#8a7f74", 170), ("#a2968a", 140), ("#b8ad9f", 105))):
        pts = [(x_edge, -40)]
        y = -40
        while y < H + 40:
            pts.append((x_edge + sgn * (reach + rng.uniform(-30, 30)), y))
            y += rng.uniform(60, 110)
        pts.append((x_edge, H + 40))
        d = smooth_open(pts[1:-1])
        shape = "M%s %s L%s %s %s L%s %s Z" % (fmt(x_edge), fmt(-40), fmt(pts[1][0]), fmt(pts[1][1]), d[d.index("C"):],
                                              fmt(x_edge), fmt(H + 40))
        s.add(path(shape, fill=col, stroke=darker(col, 0.25), stroke_width=2))
    # peaks with snow caps
    for i in range(7):
        py = 60 + i * 160 + rng.uniform(-30, 30)
        px = x_edge + sgn * rng.uniform(40, 80)
        r = rng.uniform(40, 58)
        s.add(polygon([(px, py - r), (px + r, py + r * 0.7), (px - r, py + r * 0.7)], fill="#7d7268",
                      stroke=darker("#7d7268", 0.3), stroke_width=2, stroke_linejoin="round"))
        s.add(polygon([(px, py - r), (px + r * 0.42, py - r * 0.3), (px + r * 0.12, py - r * 0.4),
                       (px - r * 0.1, py - r * 0.22), (px - r * 0.42, py - r * 0.3)], fill="#ffffff",
                      stroke_linejoin="round"))
        s.add(polygon([(px, py - r), (px + r, py + r * 0.7), (px + r * 0.15, py + r * 0.7)], fill="#000000",
                      opacity=0.12))


def field_valley():
    s, rng = Svg(W, H), random.Random(707)
    s.add(rect(0, 0, W, H, 0, fill="#7fc35a"))
    spots(s, rng, 16, ["#6db24a", "#93d16c"], r=(40, 100), opacity=0.4)
    # a river winding down the valley under the western slopes, leaving the floor to the runways
    pts = [(175, -40), (150, 200), (196, 450), (158, 700), (192, 950), (165, 1180)]
    s.add(path(smooth_open(pts), fill="none", stroke="#5a9a3c", stroke_width=52, stroke_linecap="round", opacity=0.5))
    s.add(path(smooth_open(pts), fill="none", stroke=s.linear([(0, "#7fd3f0"), (1, "#3fa9dc")], 0, 0, 1, 0,
                                                          ), stroke_width=40, stroke_linecap="round"))
    s.add(path(smooth_open([(x - 6, y) for x, y in pts]), fill="none", stroke="#ffffff", stroke_width=3,
               opacity=0.4, stroke_dasharray="18 26"))
    tufts(s, rng, 260, "#4e9a34", box=(120, 0, 520, H))
    for _ in range(30):
        s.add(tree_top(rng.choice([rng.uniform(225, 260), rng.uniform(430, 490)]), rng.uniform(0, H),
                       rng.uniform(9, 14), "#3f8f3a"))
    _mountain_side(s, rng, True)
    _mountain_side(s, rng, False)
    hud_shade(s)
    vignette(s)
    return s.render()


def field_harbour():
    s, rng = Svg(W, H), random.Random(808)
    s.add(rect(0, 0, W, H, 0, fill=s.vgrad("#3fb0de", "#2a8fcb")))
    spots(s, rng, 10, ["#55c0ea", "#2682bd"], r=(80, 160), opacity=0.35, squash=0.5)
    waves(s, rng, 80, box=(380, 0, W, H))
    # The quay along the left edge and the bottom, with a reclaimed apron out into the harbour
    # in the middle: the runways stand on concrete, the boats keep the two basins.
    quay = ("M0 0 L350 0 Q392 190 372 380 L640 380 L640 700 L384 700 Q362 850 420 965 L640 985 "
            "L640 1136 L0 1136 Z")
    s.add(path(quay, fill="#2472a8", opacity=0.5, transform="translate(10 10)"))
    s.add(path(quay, fill="#b9c0c8", stroke="#6f7882", stroke_width=4))
    # the apron's newer, lighter slabs
    s.add(rect(386, 394, 246, 292, 6, fill="#c9cfd6"))
    slabs = [rect(386 + i * 41, 394, 2, 292, 0, fill="#aab2bb") for i in range(1, 6)]
    slabs += [rect(386, 394 + j * 49, 246, 2, 0, fill="#aab2bb") for j in range(1, 6)]
    s.add(group(slabs, opacity=0.7))
    s.add(path(quay, fill="none", stroke="#f2c94c", stroke_width=3, stroke_dasharray="14 10",
               transform="translate(-8 -8)", opacity=0.8))
    # bollards along the apron's edge
    for x in range(410, 640, 46):
        for y in (392, 688):
            s.add(circle(x, y, 5, fill="#3d434a", stroke="#1f2327", stroke_width=1.5))
    # piers into the basins
    for x0, y in ((355, 170), (372, 830)):
        s.add(rect(x0, y, 170, 26, 6, fill="#b98a52", stroke="#7a5426", stroke_width=3))
        for x in range(x0 + 10, x0 + 165, 22):
            s.add(rect(x, y + 2, 3, 22, 1, fill="#8f6232", opacity=0.7))
    # containers and warehouses on the quay
    colors = ["#f5523c", "#3aa7f0", "#ffa41f", "#5fcf3a", "#a866e8"]
    for i in range(9):
        x, y = 20 + (i % 3) * 52, 80 + (i // 3) * 70
        c = rng.choice(colors)
        s.add(rect(x, y, 44, 60, 4, fill=c, stroke=darker(c, 0.35), stroke_width=2))
        for k in range(1, 5):
            s.add(rect(x + 3, y + k * 12, 38, 2, 1, fill=darker(c, 0.2)))
    for x, w in ((30, 150), (260, 190), (470, 150)):
        s.add(rect(x + 6, 1018, w, 96, 8, fill="#000000", opacity=0.2))
        s.add(rect(x, 1012, w, 96, 8, fill="#d8dde3", stroke="#7d848e", stroke_width=3))
        for k in range(1, 6):
            s.add(rect(x + 4, 1012 + k * 16, w - 8, 3, 1.5, fill="#b2b8c0"))
    for y in (640, 720):
        s.add(tree_top(60, y, 22, "#4fa83a"))
    hud_shade(s)
    vignette(s)
    return s.render()


def field_beach():
    s, rng = Svg(W, H), random.Random(909)
    s.add(rect(0, 0, W, H, 0, fill=s.linear([(0, "#6fe0e6"), (0.45, "#28c1d8"), (1, "#1b8fd0")], 0, 1, 1, 0)))
    waves(s, rng, 70, box=(330, 0, W, 760))
    # The sea keeps the top right; the resort's sand and jungle hold the airfield.
    coast = [(290, -20), (370, 170), (450, 370), (550, 560), (660, 700)]
    d = smooth_open(coast)
    sand = "%s L660 1160 L-20 1160 L-20 -20 Z" % d
    foam = d
    s.add(path(sand, fill="#8ee8ee", transform="translate(22 -24)", opacity=0.7))
    s.add(path(foam, fill="none", stroke="#ffffff", stroke_width=10, stroke_linecap="round", opacity=0.85,
               transform="translate(8 -9)"))
    s.add(path(sand, fill=s.vgrad("#fbe6b4", "#f2d08e")))
    # jungle along the bottom-left edge
    jungle = "M-20 560 Q60 700 110 820 Q200 980 420 1080 L460 1160 L-20 1160 Z"
    s.add(path(jungle, fill="#3f9a3a"))
    for _ in range(40):
        x = rng.uniform(-10, 300)
        y = rng.uniform(700, 1140)
        if y > 560 + x * 1.4:
            s.add(tree_top(x, y, rng.uniform(14, 24), rng.choice(["#48b040", "#3a9535", "#5cc04a"])))
    # shells and starfish on the sand
    for _ in range(10):
        x, y = rng.uniform(80, 520), rng.uniform(500, 1000)
        if 540 + (x - 190) * 1.2 < y < 900 + x * 0.4:
            s.add(circle(x, y, 3.5, fill=rng.choice(["#ff8f7a", "#ffffff", "#f6b8d0"]), opacity=0.9))
    hud_shade(s, 0.36)
    vignette(s)
    return s.render()


def field_lavender():
    s, rng = Svg(W, H), random.Random(1010)
    s.add(rect(0, 0, W, H, 0, fill="#8fcb62"))
    spots(s, rng, 14, ["#7dbb52", "#a6db7a"], r=(50, 120), opacity=0.4)
    layout = [(160, 200, 250, 220, -8, "lav"), (470, 250, 240, 260, 6, "yellow"), (170, 560, 270, 230, 5, "green"),
              (480, 620, 250, 240, -6, "lav"), (150, 930, 260, 240, 7, "lav"), (470, 960, 250, 220, -4, "yellow")]
    for cx, cy, w, h, a, kind in layout:
        if kind == "lav":
            field_rows(s, cx, cy, w, h, a, "#7fb35a", "#9b7fe0", spacing=22, width=13)
        elif kind == "yellow":
            field_rows(s, cx, cy, w, h, a, "#e9d45a", "#f5e27a", spacing=16, width=7)
        else:
            field_rows(s, cx, cy, w, h, a, "#9ad16e", "#86c25c", spacing=18, width=8)
    # a country lane between the fields
    lane = [(-20, 420), (200, 400), (330, 440), (420, 760), (560, 800), (680, 780)]
    s.add(path(smooth_open(lane), fill="none", stroke="#c9a66a", stroke_width=30, stroke_linecap="round"))
    s.add(path(smooth_open(lane), fill="none", stroke="#e3c48a", stroke_width=20, stroke_linecap="round"))
    for _ in range(26):
        s.add(tree_top(rng.uniform(0, W), rng.uniform(0, H), rng.uniform(9, 14), "#4f9a3a"))
    tufts(s, rng, 150, "#4e9a34")
    hud_shade(s)
    vignette(s)
    return s.render()


# ------------------------------------------------------------------ menu backgrounds

def sky(s, top="#5ec8ff", bottom="#c9f0ff"):
    s.add(rect(0, 0, W, H, 0, fill=s.vgrad(top, bottom)))


def soft_cloud(cx, cy, k, opacity=0.9):
    puffs = [(-60, 10, 34), (-25, -8, 44), (20, -12, 40), (58, 8, 30), (0, 14, 36)]
    body = "".join(circle(cx + x * k, cy + y * k, r * k, fill="#ffffff") for x, y, r in puffs)
    shade = "".join(circle(cx + x * k + 3, cy + y * k + 8 * k, r * k, fill="#a9c8e0") for x, y, r in puffs)
    return group(shade, opacity=0.35 * opacity) + group(body, opacity=opacity)


def main_background():
    """An airport seen from above, with clouds drifting over it."""
    s, rng = Svg(W, H), random.Random(1111)
    mow_stripes(s, "#86cc5e", "#95d86c", width=70, angle=35)
    tufts(s, rng, 300, "#4e9a34")
    # main runway and taxiway
    s.add(group([rect(-200, 500, 1100, 150, 0, fill="#c3ccd4", stroke=INK, stroke_width=4),
                 rect(-200, 520, 1100, 110, 0, fill="#505963"),
                 *[rect(x, 572, 40, 6, 3, fill="#ffffff", opacity=0.85) for x in range(-200, 900, 80)]],
                transform="rotate(-28 320 568)"))
    s.add(group([rect(100, 800, 640, 50, 25, fill="#6a737d", stroke="#c3ccd4", stroke_width=6)],
                transform="rotate(-28 320 568)"))
    # terminal between the runway and the taxiway, hangars on the far side of the runway: both
    # stay clear of the title (top) and the play button (bottom)
    terminal = [rect(400, 684, 220, 84, 14, fill="#e8ecf1", stroke=INK, stroke_width=4),
                rect(414, 696, 192, 22, 8, fill="#7cc7f5", stroke=INK, stroke_width=2),
                rect(414, 726, 192, 30, 8, fill="#d1d7de"),
                circle(370, 722, 28, fill="#ffffff", stroke=INK, stroke_width=4),
                circle(370, 722, 17, fill="#4fa3e8", stroke=INK, stroke_width=2)]
    hangars = []
    for x in (70, 190):
        hangars.append(rect(x, 380, 100, 96, 12, fill="#f2c6b4", stroke=INK, stroke_width=4))
        hangars.extend(rect(x + 8, 392 + k * 18, 84, 6, 3, fill="#d99c85") for k in range(5))
    s.add(group(terminal + hangars, transform="rotate(-28 320 568)", filter=s.shadow(6, 8, 3, 0.25)))
    for _ in range(24):
        s.add(tree_top(rng.uniform(0, W), rng.choice([rng.uniform(0, 160), rng.uniform(1000, H)]),
                       rng.uniform(12, 20), "#4fa83a"))
    for cx, cy, k in ((110, 120, 1.1), (520, 420, 0.9), (90, 700, 0.8), (560, 1040, 1.2), (330, 1100, 0.7)):
        s.add(soft_cloud(cx, cy, k, 0.8))
    vignette(s, 0.22)
    return s.render()


def title_logo(svg, cx, cy, k=1.0):
    """The game's name in chunky letters with a plane looping round it."""
    out = []
    trail = "M%s %s q%s %s %s %s" % (fmt(cx - 250 * k), fmt(cy + 70 * k), fmt(250 * k), fmt(110 * k), fmt(470 * k),
                                      fmt(-120 * k))
    out.append(path(trail, fill="none", stroke="#ffffff", stroke_width=8 * k, stroke_linecap="round",
                    stroke_dasharray="%s %s" % (fmt(16 * k), fmt(14 * k)), opacity=0.9))
    size = 118 * k
    word = "VANTARO"
    base = cy + size * 0.34
    style = 'letter-spacing="%s"' % fmt(2 * k)
    out.append('<text x="%s" y="%s" font-family="Quicksand" font-weight="bold" font-size="%s" text-anchor="middle" '
               'fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round" %s>%s</text>' % (
                   fmt(cx), fmt(base + 8 * k), fmt(size), INK, INK, fmt(30 * k), style, word))
    out.append('<text x="%s" y="%s" font-family="Quicksand" font-weight="bold" font-size="%s" text-anchor="middle" '
               'fill="%s" stroke="#ffffff" stroke-width="%s" stroke-linejoin="round" paint-order="stroke" %s>%s</text>'
               % (fmt(cx), fmt(base), fmt(size), svg.vgrad("#fff27a", "#ff9a1f"), fmt(12 * k), style, word))
    out.append('<text x="%s" y="%s" font-family="Quicksand" font-weight="bold" font-size="%s" text-anchor="middle" '
               'fill="%s" %s>%s</text>' % (fmt(cx), fmt(base), fmt(size), svg.vgrad("#fff27a", "#ff9a1f"), style, word))
    from planes import model_markup
    out.append(group(model_markup(svg, 1), transform="translate(%s %s) rotate(62) scale(%s)" % (
        fmt(cx + 230 * k), fmt(cy - 62 * k), fmt(0.95 * k)), filter=svg.shadow(4, 8, 3, 0.3)))
    # subtitle ribbon
    from svgkit import ribbon
    out.append(ribbon(svg, cx, cy + 104 * k, 300 * k, 50 * k, "#3aa7f0", "AIR TRAFFIC FUN", 28 * k))
    return group(out)


def title_image():
    s = Svg(600, 300)
    s.add(title_logo(s, 300, 128))
    return s.render()


def splash_background():
    s, rng = Svg(W, H), random.Random(1212)
    sky(s, "#3fb8ff", "#bdeeff")
    rays = []
    for i in range(18):
        a0, a1 = math.radians(i * 20), math.radians(i * 20 + 9)
        rays.append("M320 430 L%s %s L%s %s Z" % (fmt(320 + 1400 * math.cos(a0)), fmt(430 + 1400 * math.sin(a0)),
                                                 fmt(320 + 1400 * math.cos(a1)), fmt(430 + 1400 * math.sin(a1))))
    s.add(path("".join(rays), fill="#ffffff", opacity=0.12))
    for cx, cy, k in ((100, 150, 1.2), (540, 240, 1.0), (80, 640, 0.9), (560, 700, 1.1), (320, 980, 1.6)):
        s.add(soft_cloud(cx, cy, k))
    # rolling hills at the bottom, under the loading bar
    s.add(path("M0 900 Q160 840 320 900 T640 880 L640 1136 L0 1136 Z", fill="#8fd16a"))
    s.add(path("M0 960 Q200 910 380 970 T640 950 L640 1136 L0 1136 Z", fill="#6fbb4c"))
    tufts(s, rng, 120, "#4e9a34", box=(0, 980, W, H))
    # The screens stretch this picture to cover tall phones, which cuts its sides: the title keeps
    # inside the middle 480 points that every phone up to 21:9 still shows.
    s.add(title_logo(s, 320, 420, 0.8))
    return s.render()


def shop_background():
    """A bright hangar floor seen from above; the maroon shop labels read well on it."""
    s = Svg(W, H)
    s.add(rect(0, 0, W, H, 0, fill=s.vgrad("#fff4dc", "#f6e1b6")))
    for x in range(0, W + 1, 80):
        s.add(rect(x - 1, 0, 2, H, 0, fill="#e6cf9e", opacity=0.7))
    for y in range(0, H + 1, 80):
        s.add(rect(0, y - 1, W, 2, 0, fill="#e6cf9e", opacity=0.7))
    for y in (120, 1010):
        for x in range(-40, W, 60):
            s.add(polygon([(x, y), (x + 30, y), (x + 50, y + 20), (x + 20, y + 20)], fill="#f2c94c", opacity=0.6))
    # header strip behind the back button, coins and the coin-shop button
    s.add(group([rect(-10, -10, W + 20, 120, 0, fill=s.vgrad("#ffb347", "#f08a1f"), stroke=INK, stroke_width=4),
                 rect(0, 0, W, 24, 0, fill="#ffffff", opacity=0.25)], filter=s.shadow(0, 5, 4, 0.3)))
    vignette(s, 0.12)
    return s.render()


def reward_background():
    """Festive burst for the spin wheel and the coin shop."""
    s, rng = Svg(W, H), random.Random(1313)
    s.add(rect(0, 0, W, H, 0, fill=s.radial([(0, "#8a5cf0"), (1, "#3b1f8a")], 0.5, 0.45, 0.8)))
    rays = []
    for i in range(24):
        a0, a1 = math.radians(i * 15), math.radians(i * 15 + 7)
        rays.append("M320 560 L%s %s L%s %s Z" % (fmt(320 + 1400 * math.cos(a0)), fmt(560 + 1400 * math.sin(a0)),
                                                 fmt(320 + 1400 * math.cos(a1)), fmt(560 + 1400 * math.sin(a1))))
    s.add(path("".join(rays), fill="#ffffff", opacity=0.08))
    colors = ["#ffd23a", "#ff6fa8", "#5fcf3a", "#3aa7f0", "#ffffff", "#ffa41f"]
    for _ in range(90):
        x, y = rng.uniform(0, W), rng.uniform(0, H)
        c = rng.choice(colors)
        if rng.random() < 0.5:
            s.add(rect(x, y, 12, 6, 2, fill=c, opacity=0.7, transform="rotate(%s %s %s)" % (
                fmt(rng.uniform(0, 180)), fmt(x), fmt(y))))
        else:
            s.add(circle(x, y, rng.uniform(2.5, 5), fill=c, opacity=0.7))
    vignette(s, 0.3)
    return s.render()


def images():
    return {
        "View_1_Bg.png": field_meadow(),
        "View_2_Bg.png": field_desert(),
        "View_3_Bg.png": field_snow(),
        "View_4_Bg.png": field_islands(),
        "View_5_Bg.png": field_city(),
        "View_6_Bg.png": field_autumn(),
        "View_7_Bg.png": field_valley(),
        "View_8_Bg.png": field_harbour(),
        "View_9_Bg.png": field_beach(),
        "View_10_Bg.png": field_lavender(),
        "mainscreen_Background.png": main_background(),
        "mainscreen_title.png": title_image(),
        "SP_Bg.png": splash_background(),
        "Shop_BG.png": shop_background(),
        "Daily_Reword_Bg_2.png": reward_background(),
    }
