"""The daily spin wheel: the wheel itself, its frame with lights, the pointer and the SPIN button.

The wheel turns clockwise and the pointer sits on top. After a clockwise turn of a degrees the
pointer shows what was painted a degrees counter-clockwise from the top of the wheel. The game
pays sector k = ceil(a / 45) (a = 0 counts as sector 8) the coins of prize index 9 - k, so
sector k is painted from 45 (k - 1) to 45 k degrees counter-clockwise from the top.
"""

import math

from svgkit import INK, PALETTE, Svg, circle, coin, darker, fmt, group, lighter, path, pill_button, rect, text

# coin prize by prize index (the game's prize table)
PRIZES = [0, 12, 15, 18, 20, 2, 4, 6, 10, 0]

WHEEL = 460
R = 226
SECTOR_COLOURS = ["#ff5a4e", "#ffd23a", "#3aa7f0", "#5fcf3a", "#a866e8", "#ffa41f", "#22c3b8", "#ff6fa8"]


def sector_layout():
    """[(k, ccw_from, ccw_to, coins)] for the eight sectors, angles counter-clockwise from the top."""
    return [(k, 45 * (k - 1), 45 * k, PRIZES[9 - k]) for k in range(1, 9)]


def _point(cx, cy, r, ccw_deg):
    a = math.radians(ccw_deg)
    return cx - r * math.sin(a), cy - r * math.cos(a)


def wheel():
    s = Svg(WHEEL, WHEEL)
    c = WHEEL / 2
    parts = [circle(c, c, R + 2, fill=INK)]
    for k, a0, a1, coins in sector_layout():
        col = SECTOR_COLOURS[k - 1]
        x0, y0 = _point(c, c, R, a0)
        x1, y1 = _point(c, c, R, a1)
        # counter-clockwise on screen is sweep-flag 0 in SVG
        parts.append(path("M%s %s L%s %s A%s %s 0 0 0 %s %s Z" % (fmt(c), fmt(c), fmt(x0), fmt(y0), fmt(R), fmt(R),
                                                                 fmt(x1), fmt(y1)),
                          fill=s.radial([(0, lighter(col, 0.35)), (1, col)], c, c, R, units="userSpaceOnUse"),
                          stroke="#ffffff", stroke_width=4, stroke_linejoin="round"))
    for k, a0, a1, coins in sector_layout():
        mid = (a0 + a1) / 2.0
        col = SECTOR_COLOURS[k - 1]
        # drawn upright at the top, then turned to the sector: upright when it is under the pointer
        label = [text(0, -R * 0.7 + 22, str(coins), 58, fill="#ffffff", stroke=darker(col, 0.5), sw=9),
                 coin(s, 0, -R * 0.36, 21)]
        parts.append(group(label, transform="translate(%s %s) rotate(%s)" % (fmt(c), fmt(c), fmt(-mid))))
    for k in range(16):
        x, y = _point(c, c, R - 8, k * 22.5)
        parts.append(circle(x, y, 3.2, fill="#ffffff", opacity=0.9))
    parts.append(circle(c, c, R, fill="none", stroke=INK, stroke_width=5))
    s.add(group(parts))
    return s.render()


FRAME_W, FRAME_H = 560, 640
RING_C = (280, 358)  # the wheel's centre: 38 points below the frame's centre


def frame():
    s = Svg(FRAME_W, FRAME_H)
    cx, cy = RING_C
    ro, ri = 262, 229
    ring = path("M%s %s a%s %s 0 1 0 0.01 0 Z M%s %s a%s %s 0 1 1 -0.01 0 Z" % (
        fmt(cx), fmt(cy - ro), fmt(ro), fmt(ro), fmt(cx), fmt(cy - ri), fmt(ri), fmt(ri)),
        fill=s.linear([(0, "#ffe07a"), (0.5, "#f2a23a"), (1, "#c96f12")], 0, 0, 1, 1), stroke=INK, stroke_width=5,
        fill_rule="evenodd")
    inner = circle(cx, cy, ri + 4, fill="none", stroke="#ffffff", stroke_width=3, opacity=0.5)
    # feet and the crest that holds the pointer
    feet = [rect(cx - 150, cy + 236, 90, 40, 16, fill=s.vgrad("#f2a23a", "#b86410"), stroke=INK, stroke_width=4),
            rect(cx + 60, cy + 236, 90, 40, 16, fill=s.vgrad("#f2a23a", "#b86410"), stroke=INK, stroke_width=4)]
    crest = [path("M%s 70 Q%s 8 %s 8 Q%s 8 %s 70 Z" % (fmt(cx - 70), fmt(cx - 64), fmt(cx), fmt(cx + 64),
                                                     fmt(cx + 70)),
                  fill=s.vgrad("#a866e8", "#6a3fc2"), stroke=INK, stroke_width=4)]
    hub = [circle(cx, cy, 40, fill=s.vgrad("#ffe07a", "#e8941c"), stroke=INK, stroke_width=5),
           circle(cx, cy, 26, fill=s.vgrad("#ffffff", "#d9dde3"), stroke=INK, stroke_width=3),
           path("M%s %s l5 10 l11 1.5 l-8 7.5 l2 11 l-10 -5.2 l-10 5.2 l2 -11 l-8 -7.5 l11 -1.5 Z" % (
               fmt(cx), fmt(cy - 16)), fill="#ffd23a", stroke=INK, stroke_width=2, stroke_linejoin="round")]
    s.add(group(feet + [ring, inner] + crest + hub, filter=s.shadow(0, 6, 5, 0.35)))
    return s.render()


def lights(phase):
    s = Svg(FRAME_W, FRAME_H)
    cx, cy = RING_C
    for i in range(24):
        x, y = _point(cx, cy, 245.5, i * 15)
        on = i % 2 == phase
        if on:
            s.add(circle(x, y, 13, fill=s.radial([(0, "#ffffff", 0.9), (1, "#fff3a0", 0)])))
        s.add(circle(x, y, 7, fill="#fffbe0" if on else "#c77a18", stroke=INK, stroke_width=2))
    return s.render()


def pointer():
    """Hangs from its pivot (three quarters up the image) and points down into the wheel."""
    s = Svg(72, 104)
    body = path("M36 100 L12 36 A26 26 0 1 1 60 36 Z", fill=s.vgrad("#ff7a6a", "#d8322a"), stroke=INK,
                stroke_width=4, stroke_linejoin="round")
    s.add(group([body, circle(36, 26, 10, fill="#ffffff", stroke=INK, stroke_width=3),
                 path("M22 18 Q30 8 42 10", fill="none", stroke="#ffffff", stroke_width=4, opacity=0.6,
                      stroke_linecap="round")], filter=s.shadow(0, 4, 3, 0.35)))
    return s.render()


def spin_button():
    s = Svg(270, 110)
    s.add(pill_button(s, 135, 52, 250, 94, PALETTE["green"], "SPIN", size=50))
    return s.render()


def images():
    return {
        "Daily_Reword_Spinner_Main.png": wheel(),
        "Daily_Reword_Spinner_Frame.png": frame(),
        "Daily_Reword_Spinner_Light_1.png": lights(0),
        "Daily_Reword_Spinner_Light_2.png": lights(1),
        "Daily_Reword_Spinner_Arrow.png": pointer(),
        "Daily_Reword_Spinner_Btn.png": spin_button(),
    }
