"""Pictures that help the player read the field in time: fast-forward, the conflict marker, the
mark where two lines cross, the runway's landing zone and its snap flash, and the crash replay.

  Fast_Forward.png         86 x 86    round HUD button, two arrows (off)
  Fast_Forward_On.png      86 x 86    the same lit up, with a "2x" tab (on)
  Conflict_Marker.png      64 x 64    an orange diamond with "!": two planes' courses meet soon
  Line_Cross_Mark.png      36 x 36    a small orange cross where two drawn lines cross
  Landing_Zone_%d.png      64 x 64    1..3: runway r's aim box; its corner brackets frame the
                                      middle 32 x 32 exactly (shown at the lock box's size)
  Landing_Zone_Glow.png    64 x 64    a soft white glow, tinted and pulsed under the zone
  Snap_Flash.png           96 x 96    a white burst ring: the line has locked onto its runway
  Replay_Button.png        220 x 84   "REPLAY" pill under the FAILED board
  Replay_Banner.png        330 x 86   "REPLAY" ribbon with a slow-motion mark, over the field
  Replay_Corner.png        72 x 72    one corner of the replay's frame (turned for the others)
  Replay_Highlight.png     130 x 130  an orange-and-white ring around each crashing plane
"""

import math

from svgkit import (INK, PALETTE, Svg, circle, darker, fmt, group, icon_next, lighter, path, pill_button, polygon,
                    rect, ribbon, round_button, text)

P = PALETTE
ORANGE = "#ff7a12"  # far from the yellow runway's #ffce43 and from the red warning
SLOTS = {1: "#00b4ca", 2: "#ffce43", 3: "#fc0027"}


def fast_forward(on):
    s = Svg(86, 86)
    color = P["yellow"] if on else P["blue"]
    if on:
        s.add(circle(43, 41, 41, fill=s.radial([(0.7, "#fff6b0", 0.9), (1, "#fff6b0", 0)])))
    s.add(round_button(s, 43, 41, 38, color, icon_next, 0.92))
    if on:
        s.add(group([rect(47, 58, 34, 24, 11, fill=ORANGE, stroke=INK, stroke_width=3),
                     text(64, 76, "2x", 17, fill="#ffffff", stroke=INK, sw=3)]))
    return s.render()


def conflict_marker():
    s = Svg(64, 64)
    c = 32
    diamond = [(c, 3), (61, c), (c, 61), (3, c)]
    inner = [(c, 11), (53, c), (c, 53), (11, c)]
    s.add(group([
        polygon(diamond, fill="#ffffff", stroke=INK, stroke_width=4, stroke_linejoin="round"),
        polygon(inner, fill=s.vgrad(lighter(ORANGE, 0.2), darker(ORANGE, 0.12)), stroke=darker(ORANGE, 0.3),
                stroke_width=1.5, stroke_linejoin="round"),
        rect(28.5, 17, 7, 20, 3.5, fill="#ffffff", stroke=INK, stroke_width=2),
        circle(32, 44.5, 4.2, fill="#ffffff", stroke=INK, stroke_width=2),
    ], filter=s.shadow(0, 2, 1.5, 0.35)))
    return s.render()


def line_cross_mark():
    s = Svg(36, 36)
    d = "M9 9 L27 27 M27 9 L9 27"
    s.add(group([
        circle(18, 18, 15, fill="#ffffff", opacity=0.85, stroke=INK, stroke_width=2.5),
        path(d, fill="none", stroke=INK, stroke_width=9, stroke_linecap="round"),
        path(d, fill="none", stroke=ORANGE, stroke_width=5, stroke_linecap="round"),
    ]))
    return s.render()


def landing_zone(r):
    s = Svg(64, 64)
    c = SLOTS[r]
    parts = [
        # the box itself, faintly filled so its extent reads on any tarmac
        rect(16, 16, 32, 32, 5, fill=c, opacity=0.35),
        rect(16, 16, 32, 32, 5, fill="none", stroke="#ffffff", stroke_width=1.5, opacity=0.7),
    ]
    # corner brackets on the box's corners
    arm = 10
    for sx, sy in ((16, 16), (48, 16), (16, 48), (48, 48)):
        dx = arm if sx == 16 else -arm
        dy = arm if sy == 16 else -arm
        d = "M%s %s L%s %s L%s %s" % (fmt(sx + dx), fmt(sy), fmt(sx), fmt(sy), fmt(sx), fmt(sy + dy))
        parts.append(path(d, fill="none", stroke=INK, stroke_width=6.5, stroke_linecap="round",
                          stroke_linejoin="round"))
        parts.append(path(d, fill="none", stroke="#ffffff", stroke_width=3.5, stroke_linecap="round",
                          stroke_linejoin="round"))
    parts.append(circle(32, 32, 5, fill="#ffffff", stroke=INK, stroke_width=2))
    parts.append(circle(32, 32, 2.4, fill=c))
    s.add(group(parts))
    return s.render()


def landing_zone_glow():
    s = Svg(64, 64)
    s.add(circle(32, 32, 32, fill=s.radial([(0, "#ffffff", 0.95), (0.4, "#ffffff", 0.7), (1, "#ffffff", 0)])))
    return s.render()


def snap_flash():
    s = Svg(96, 96)
    c = 48
    parts = [circle(c, c, 40, fill="none", stroke="#ffffff", stroke_width=7, opacity=0.95),
             circle(c, c, 30, fill=s.radial([(0, "#ffffff", 0.9), (1, "#ffffff", 0)]))]
    for k in range(8):
        a = math.radians(22.5 + 45 * k)
        x0, y0 = c + 30 * math.cos(a), c + 30 * math.sin(a)
        x1, y1 = c + 47 * math.cos(a), c + 47 * math.sin(a)
        parts.append(path("M%s %s L%s %s" % (fmt(x0), fmt(y0), fmt(x1), fmt(y1)), fill="none", stroke="#ffffff",
                          stroke_width=5, stroke_linecap="round"))
    s.add(group(parts))
    return s.render()


def icon_replay(cx, cy, sz):
    """A film frame with a play mark: watching it again."""
    u = sz / 10
    w, h = 7.4 * u, 5.4 * u
    x, y = cx - w / 2, cy - h / 2
    holes = []
    for k in range(4):
        hx = x + 0.9 * u + k * 1.7 * u
        holes.append(rect(hx, y + 0.45 * u, 0.9 * u, 0.7 * u, 0.2 * u, fill=INK))
        holes.append(rect(hx, y + h - 1.15 * u, 0.9 * u, 0.7 * u, 0.2 * u, fill=INK))
    tri = polygon([(cx - 1.0 * u, cy - 1.3 * u), (cx + 1.5 * u, cy), (cx - 1.0 * u, cy + 1.3 * u)], fill=ORANGE,
                  stroke=INK, stroke_width=sz * 0.05, stroke_linejoin="round")
    return group([rect(x, y, w, h, 0.8 * u, fill="#ffffff", stroke=INK, stroke_width=sz * 0.07)] + holes + [tri])


def replay_button():
    s = Svg(220, 84)
    s.add(pill_button(s, 110, 40, 210, 74, ORANGE, "REPLAY", size=30, icon=icon_replay, icon_size=46))
    return s.render()


def replay_banner():
    s = Svg(330, 86)
    s.add(ribbon(s, 150, 44, 200, 56, ORANGE, "REPLAY", 32))
    # slow-motion tag: a snail-slow clock reading half speed
    s.add(group([circle(290, 42, 26, fill="#ffffff", stroke=INK, stroke_width=4),
                 text(290, 52, "\u00bdx", 26, fill=darker(ORANGE, 0.25), stroke=None)],
                filter=s.shadow(0, 3, 2, 0.3)))
    return s.render()


def replay_corner():
    s = Svg(72, 72)
    d = "M8 64 L8 14 Q8 8 14 8 L64 8"
    s.add(group([path(d, fill="none", stroke=INK, stroke_width=14, stroke_linecap="round", stroke_linejoin="round"),
                 path(d, fill="none", stroke="#ffffff", stroke_width=8, stroke_linecap="round",
                      stroke_linejoin="round"),
                 path(d, fill="none", stroke=ORANGE, stroke_width=3, stroke_linecap="round", stroke_linejoin="round",
                      stroke_dasharray="10 8")], filter=s.shadow(0, 2, 2, 0.3)))
    return s.render()


def replay_highlight():
    s = Svg(130, 130)
    c = 65
    s.add(circle(c, c, 60, fill=s.radial([(0.55, ORANGE, 0), (0.85, ORANGE, 0.35), (1, ORANGE, 0)])))
    s.add(circle(c, c, 52, fill="none", stroke=INK, stroke_width=9, opacity=0.7))
    s.add(circle(c, c, 52, fill="none", stroke="#ffffff", stroke_width=6))
    s.add(circle(c, c, 52, fill="none", stroke=ORANGE, stroke_width=6, stroke_dasharray="18 10"))
    return s.render()


def images():
    out = {
        "Fast_Forward.png": fast_forward(False),
        "Fast_Forward_On.png": fast_forward(True),
        "Conflict_Marker.png": conflict_marker(),
        "Line_Cross_Mark.png": line_cross_mark(),
        "Landing_Zone_Glow.png": landing_zone_glow(),
        "Snap_Flash.png": snap_flash(),
        "Replay_Button.png": replay_button(),
        "Replay_Banner.png": replay_banner(),
        "Replay_Corner.png": replay_corner(),
        "Replay_Highlight.png": replay_highlight(),
    }
    for r in SLOTS:
        out["Landing_Zone_%d.png" % r] = landing_zone(r)
    return out
