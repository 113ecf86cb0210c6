"""Things on the airfield: runways, helipads, runway hints, the path dot, clouds and coins.

Runways carry their slot colour and, for colour-blind players, a shape that is the same on the
runway, its hint and the planes of its kind: a ring for runway 1, the helipad H for runway 2 and
a triangle for runway 3.

Fixed geometry the game relies on (engine space, origin bottom-left):
  ROAD_1/ROAD_3 160 x 275, guide dots at x = 80, y = 250 ... 25 (planes enter at the top);
  ROAD_1_1 100 x 275 (x = 50), ROAD_3_1 80 x 275 (x = 40);
  ROAD_2, ROAD_2_1 84 x 82 helipads, dot at (42, 41).
Hints are 90 x 90; the arrows of Road_Hint_1/3 point down the image (toward the runway's
entry when a hint sits just above it at rotation 0).
"""

import math

from svgkit import INK, Svg, circle, coin, darker, ellipse, fmt, group, lighter, line, path, polygon, rect, text

SLOTS = {1: "#00b4ca", 2: "#ffce43", 3: "#fc0027"}


def ring_mark(cx, cy, r, color, sw=None):
    sw = r * 0.42 if sw is None else sw
    return (circle(cx, cy, r, fill="none", stroke="#ffffff", stroke_width=sw + 5)
            + circle(cx, cy, r, fill="none", stroke=color, stroke_width=sw))


def triangle_mark(cx, cy, r, color):
    pts = [(cx, cy - r), (cx + r * 0.95, cy + r * 0.62), (cx - r * 0.95, cy + r * 0.62)]
    return polygon(pts, fill=color, stroke="#ffffff", stroke_width=5, stroke_linejoin="round")


def h_mark(cx, cy, size, color="#ffffff", stroke=INK):
    """The helipad H, drawn as a polygon so it never depends on a font."""
    u = size / 10
    outline = [(-3.6, -4.6), (-1.4, -4.6), (-1.4, -1.0), (1.4, -1.0), (1.4, -4.6), (3.6, -4.6), (3.6, 4.6),
               (1.4, 4.6), (1.4, 1.0), (-1.4, 1.0), (-1.4, 4.6), (-3.6, 4.6)]
    return polygon([(cx + x * u, cy + y * u) for x, y in outline], fill=color, stroke=stroke,
                   stroke_width=max(1.5, size * 0.06), stroke_linejoin="round")


def _digit(cx, cy, s, size):
    return text(cx, cy + size * 0.36, s, size, fill="#ffffff", stroke=None, family="Quicksand")


def runway(w, slot):
    """A runway strip on its concrete apron, markings at the top end where planes come in."""
    h = 275
    col = SLOTS[slot]
    s = Svg(w, h)
    cx = w / 2
    apron_r = min(24, w * 0.18)
    s.add(rect(2, 2, w - 4, h - 4, apron_r, fill=s.vgrad("#dde3e8", "#c3ccd4"), stroke=INK, stroke_width=3))
    aw = w * 0.72
    ax = cx - aw / 2
    s.add(rect(ax, 9, aw, h - 18, min(16, aw * 0.16), fill=s.linear([(0, "#454d57"), (0.5, "#59626d"),
                                                                    (1, "#454d57")], 0, 0, 1, 0)))
    # side stripes and edge lights in the slot colour
    s.add(rect(ax + 5, 16, 3.5, h - 32, 1.7, fill="#ffffff", opacity=0.85))
    s.add(rect(ax + aw - 8.5, 16, 3.5, h - 32, 1.7, fill="#ffffff", opacity=0.85))
    for y in range(22, h - 10, 32):
        for x in ((ax - (ax - 2) / 2), (ax + aw + (w - 2 - ax - aw) / 2)):
            if ax > 9:
                s.add(circle(x, y, min(5, ax * 0.28), fill=col, stroke=INK, stroke_width=1.3))
                s.add(circle(x - 1.2, y - 1.2, min(1.6, ax * 0.1), fill="#ffffff", opacity=0.8))
    # entry chevrons pointing the way planes roll
    ch = aw * 0.34
    for i, y in enumerate((18, 34)):
        s.add(path("M%s %s L%s %s L%s %s" % (fmt(cx - ch), fmt(y), fmt(cx), fmt(y + ch * 0.55), fmt(cx + ch), fmt(y)),
                   fill="none", stroke=col, stroke_width=5, stroke_linecap="round", stroke_linejoin="round",
                   opacity=1 - i * 0.25))
    # threshold bars
    bars = 6 if aw > 80 else 4
    bw = (aw - 22) / (bars * 2 - 1)
    for i in range(bars):
        s.add(rect(ax + 11 + i * 2 * bw, 58, bw, 30, 1.5, fill="#ffffff"))
    # centre line
    for y in range(100, h - 80, 26):
        s.add(rect(cx - 1.8, y, 3.6, 13, 1.8, fill="#ffffff", opacity=0.8))
    # the slot's shape, big and white-edged; its number is a picture of its own
    # (Runway_Digit_%d.png) that the game keeps upright whichever way the runway is turned
    mr = min(22, aw * 0.3)
    if slot == 1:
        s.add(ring_mark(cx, h - 76, mr * 0.82, col))
    else:
        s.add(triangle_mark(cx, h - 72, mr * 1.05, col))
    return s.render()


def runway_digit(digit):
    """A runway's number, 48 x 48, drawn where the runway art leaves room for it (34 above its
    foot, centred)."""
    s = Svg(48, 48)
    s.add(_digit(24, 24, digit, 34))
    return s.render()


def helipad(square=False):
    s = Svg(84, 82)
    cx, cy = 42, 41
    col = SLOTS[2]
    if square:
        s.add(rect(3, 2, 78, 78, 16, fill=s.vgrad("#dde3e8", "#c3ccd4"), stroke=INK, stroke_width=3))
        s.add(rect(10, 9, 64, 64, 10, fill="#515a65"))
        s.add(rect(13, 12, 58, 58, 8, fill="none", stroke=col, stroke_width=4, stroke_dasharray="9 5"))
    else:
        s.add(circle(cx, cy, 38.5, fill=s.vgrad("#dde3e8", "#c3ccd4"), stroke=INK, stroke_width=3))
        s.add(circle(cx, cy, 32, fill="#515a65"))
        s.add(circle(cx, cy, 27, fill="none", stroke=col, stroke_width=5))
        for i in range(8):
            a = math.radians(i * 45 + 22.5)
            s.add(circle(cx + 35.2 * math.cos(a), cy + 35.2 * math.sin(a), 2.4, fill=col, stroke=INK, stroke_width=0.8))
    s.add(h_mark(cx, cy, 30))
    return s.render()


def hint_arrow(slot):
    """A bouncing arrow in the slot colour with the slot's shape: 'draw your line here'."""
    col = SLOTS[slot]
    s = Svg(90, 90)
    f = s.shadow(0, 3, 2, 0.35)
    body = path("M30 6 h30 a6 6 0 0 1 6 6 v26 h12 a4 4 0 0 1 3 6.6 l-33 36 a4 4 0 0 1 -6 0 l-33 -36 "
                "a4 4 0 0 1 3 -6.6 h12 v-26 a6 6 0 0 1 6 -6 Z",
                fill=s.vgrad(lighter(col, 0.3), darker(col, 0.05)), stroke=INK, stroke_width=3.5,
                stroke_linejoin="round")
    gloss = path("M32 11 h26 v12 h-26 Z", fill="#ffffff", opacity=0.35)
    if slot == 1:
        mark = circle(45, 36, 10, fill="none", stroke="#ffffff", stroke_width=6)
    else:
        mark = polygon([(45, 24), (56.5, 44), (33.5, 44)], fill="#ffffff", stroke_linejoin="round")
    s.add(group([body, gloss, mark], filter=f))
    return s.render()


def hint_pad(bright):
    """The helipad hint blinks between these two frames."""
    col = SLOTS[2] if bright else lighter(SLOTS[2], 0.45)
    s = Svg(90, 90)
    r = 36 if bright else 32
    s.add(circle(45, 45, r, fill="#ffffff", opacity=0.3 if bright else 0.15))
    s.add(circle(45, 45, r, fill="none", stroke=INK, stroke_width=10))
    s.add(circle(45, 45, r, fill="none", stroke=col, stroke_width=6))
    for i in range(4):
        a = math.radians(i * 90 + 45)
        x, y = 45 + (r + 1) * math.cos(a), 45 + (r + 1) * math.sin(a)
        s.add(circle(x, y, 4.5 if bright else 3.5, fill="#ffffff", stroke=INK, stroke_width=1.5))
    s.add(h_mark(45, 45, 34 if bright else 30, color="#ffffff" if bright else "#fff6d6"))
    return s.render()


def dot():
    # white so code can tint it; a faint grey rim keeps the tint's edge crisp
    s = Svg(40, 40)
    s.add(circle(20, 20, 18.5, fill="#ffffff", stroke="#d6d6d6", stroke_width=2.5))
    s.add(ellipse(15, 14, 6, 4, fill="#ffffff"))
    return s.render()


def cloud():
    s = Svg(300, 170)
    puffs = [(70, 105, 48), (120, 80, 58), (180, 78, 52), (228, 102, 44), (150, 115, 50), (95, 122, 36),
             (205, 124, 34)]
    shade = "".join(circle(x + 4, y + 10, r, fill="#9fb3c8") for x, y, r in puffs)
    body = "".join(circle(x, y, r, fill="#ffffff") for x, y, r in puffs)
    light = "".join(circle(x - r * 0.25, y - r * 0.3, r * 0.55, fill="#ffffff") for x, y, r in puffs[:4])
    s.add(group(shade, opacity=0.35, filter=s.blur(4)))
    s.add(group(body, opacity=0.85, filter=s.blur(1.5)))
    s.add(group(light, opacity=0.6, filter=s.blur(5)))
    return s.render()


def play_coin():
    s = Svg(56, 56)
    s.add(group(coin(s, 28, 28, 25), filter=s.shadow(0, 2, 1.5, 0.3)))
    return s.render()


def play_coin_back():
    """The glow behind a field coin: soft rays that turn."""
    s = Svg(96, 96)
    rays = []
    for i in range(12):
        a0, a1 = math.radians(i * 30 - 6), math.radians(i * 30 + 6)
        rays.append("M48 48 L%s %s L%s %s Z" % (fmt(48 + 47 * math.cos(a0)), fmt(48 + 47 * math.sin(a0)),
                                               fmt(48 + 47 * math.cos(a1)), fmt(48 + 47 * math.sin(a1))))
    s.add(path("".join(rays), fill=s.radial([(0, "#fff6b0", 0.95), (0.5, "#ffd23a", 0.6), (1, "#ffd23a", 0)])))
    s.add(circle(48, 48, 30, fill=s.radial([(0, "#ffffff", 0.8), (1, "#fff0a0", 0)])))
    return s.render()


def hud_coin():
    s = Svg(50, 50)
    s.add(group(coin(s, 25, 25, 22), filter=s.shadow(0, 2, 1.5, 0.35)))
    return s.render()


def images():
    return {
        "ROAD_1.png": runway(160, 1),
        "ROAD_3.png": runway(160, 3),
        "ROAD_1_1.png": runway(100, 1),
        "ROAD_3_1.png": runway(80, 3),
        "Runway_Digit_1.png": runway_digit("1"),
        "Runway_Digit_3.png": runway_digit("3"),
        "ROAD_2.png": helipad(),
        "ROAD_2_1.png": helipad(square=True),
        "Road_Hint_1.png": hint_arrow(1),
        "Road_Hint_3.png": hint_arrow(3),
        "Road_Hint_2.png": hint_pad(True),
        "Road_Hint_2_1.png": hint_pad(False),
        "DOT.png": dot(),
        "Cloud.png": cloud(),
        "Coin_play.png": play_coin(),
        "Coin_play_Back.png": play_coin_back(),
        "COIN.png": hud_coin(),
    }
