"""The 18 plane models, seen from above with the nose up, and every picture made from them.

Group 1 (models 1-6) are jets, group 2 (7-12) helicopters, group 3 (13-18) propeller planes.
Each group wears its runway's colour where it shows most: the jets' wings in runway 1's cyan, the
helicopters' cabins in runway 2's yellow, the propeller planes' wings in runway 3's red, every
model of a group in a shade of that family. With it each carries its runway's mark, so a plane
and its runway match without colour too: round roundels on the jets' wings, an "H" on the
helicopters' cabins, triangles on the propeller planes' wings.

Each model is drawn in a unit space of about -48..48 around its centre; the pictures place it:
  Use_Plane_%d.png (+ _1, _2 rotor frames for helicopters)  90 x 90, in play
  Use_Plane_Sadow_%d.png (likewise)                          90 x 90, the ground shadow
  Shop_Plane_%d.png 130 x 130 and Shop_Plane_Sadow_%d.png     the shop's picture and its floor shadow
  Main_Screen_Plane_1/2.png, Level_PLAIN.png, SP_plane.png   planes of the menus
"""

import math

from svgkit import INK, Svg, circle, darker, ellipse, fmt, group, lighter, path, polygon, rect

SLOT1 = "#00b4ca"
SLOT2 = "#ffce43"
SLOT3 = "#fc0027"
GLASS = "#2f5f8f"

PLAY = 90
SHOP = 130


# ------------------------------------------------------------------ shared parts

def _sym(markup):
    """The right half drawn, the left half mirrored."""
    return markup + group(markup, transform="scale(-1 1)")


def _fuselage(length_front, length_back, w, nose_round=0.9, tail_w=0.25):
    f, b, h = length_front, length_back, w / 2
    return ("M0 %s C%s %s %s %s %s %s L%s %s C%s %s %s %s %s %s L%s %s C%s %s %s %s %s %s "
            "L%s %s C%s %s %s %s 0 %s Z") % (
        fmt(-f),
        fmt(h * nose_round), fmt(-f), fmt(h), fmt(-f + w * 0.9), fmt(h), fmt(-f + w * 1.6),
        fmt(h), fmt(b * 0.45),
        fmt(h), fmt(b * 0.8), fmt(h * tail_w * 1.4), fmt(b), fmt(h * tail_w), fmt(b),
        fmt(-h * tail_w), fmt(b),
        fmt(-h * tail_w * 1.4), fmt(b), fmt(-h), fmt(b * 0.8), fmt(-h), fmt(b * 0.45),
        fmt(-h), fmt(-f + w * 1.6),
        fmt(-h), fmt(-f + w * 0.9), fmt(-h * nose_round), fmt(-f), fmt(-f))


def _wing(x0, y0, span, sweep, root, tip):
    """Right wing as a polygon: root leading edge (x0, y0), tip at x0 + span."""
    return [(x0, y0), (x0 + span, y0 + sweep), (x0 + span, y0 + sweep + tip), (x0, y0 + root)]


def _poly(points, fill, sw=2.2, stroke=INK):
    return polygon(points, fill=fill, stroke=stroke, stroke_width=sw, stroke_linejoin="round")


def _shade_wing(svg, color):
    return svg.linear([(0, lighter(color, 0.25)), (1, darker(color, 0.12))], 0, 0, 1, 0)


def _roundel(x, y, r):
    return circle(x, y, r + 1.3, fill="#ffffff", stroke=INK, stroke_width=1) + circle(x, y, r * 0.62, fill=SLOT1)


def _triangle_mark(x, y, r):
    p1 = [(x, y - r * 1.15), (x + r * 1.05, y + r * 0.7), (x - r * 1.05, y + r * 0.7)]
    p0 = [(x, y - r * 1.65), (x + r * 1.5, y + r * 0.98), (x - r * 1.5, y + r * 0.98)]
    return (polygon(p0, fill="#ffffff", stroke=INK, stroke_width=1, stroke_linejoin="round")
            + polygon(p1, fill=SLOT3, stroke_linejoin="round"))


def _gloss_line(y0, y1, x=0, w=2.2, op=0.55):
    return rect(x - w / 2, y0, w, y1 - y0, w / 2, fill="#ffffff", opacity=op)


# ------------------------------------------------------------------ jets (group 1)

JETS = {
    1: dict(body="#ffffff", wing="#3cc8da", accent="#0a86a0", fw=13, front=46, back=44, wy=-6, span=40,
            sweep=17, root=22, tip=8, engines=[(17, 0)], tail="low", name="Sky Liner"),
    2: dict(body="#e6f8fb", wing="#00b4ca", accent="#066f86", fw=11, front=45, back=44, wy=-4, span=36,
            sweep=14, root=19, tip=7, engines=[], rear_engines=True, tail="t", name="Lagoon"),
    3: dict(body="#f4fbff", wing="#7fdbe8", accent="#0096b0", fw=12, front=46, back=44, wy=-7, span=41,
            sweep=19, root=21, tip=7, engines=[(15, 1)], winglets=True, tail="low", name="Glacier"),
    4: dict(body="#12a9c0", wing="#5fd6e6", accent="#ffffff", fw=12, front=46, back=42, wy=-10, span=33,
            sweep=34, root=42, tip=8, engines=[], delta=True, tail="fins", name="Teal Arrow"),
    5: dict(body="#eef6f8", wing="#22bcd0", accent="#17657a", fw=10, front=44, back=42, wy=-3, span=34,
            sweep=13, root=16, tip=6, engines=[], rear_engines=True, tail="t", winglets=True, name="Mist"),
    6: dict(body="#ffffff", wing="#00a9c2", accent="#0b5f78", fw=15, front=47, back=45, wy=-9, span=40,
            sweep=19, root=24, tip=8, engines=[(13, -1), (24, 4)], tail="low", hump=True, mark_t=0.86,
            name="Big Blue"),
}


def _jet(svg, m, shadow=False):
    fw, front, back = m["fw"], m["front"], m["back"]
    body = "#000000" if shadow else m["body"]
    wingc = "#000000" if shadow else m["wing"]
    sw = 0 if shadow else 2.2
    out = []
    wy, span, sweep, root, tip = m["wy"], m["span"], m["sweep"], m["root"], m["tip"]
    x0 = fw / 2 - 1.5
    if m.get("delta"):
        wing = [(x0, wy), (x0 + span, wy + sweep), (x0 + span, wy + sweep + tip), (x0, wy + root)]
    else:
        wing = _wing(x0, wy, span, sweep, root, tip)
    wfill = wingc if shadow else _shade_wing(svg, wingc)
    # tail plane
    if m["tail"] == "fins":
        tail = [(fw * 0.3, back - 18), (fw * 0.3 + 9, back - 4), (fw * 0.3 + 9, back + 1), (fw * 0.3, back - 4)]
    else:
        ty = back - 13
        tspan = 15 if m["tail"] == "low" else 13
        tail = _wing(fw * 0.22, ty, tspan, 7, 11, 5)
    right = [_poly(wing, wfill, sw), _poly(tail, wfill, sw)]
    if m.get("winglets") and not shadow:
        tx = x0 + span
        right.append(_poly([(tx - 1, wy + sweep - 2), (tx + 2.5, wy + sweep - 5), (tx + 2.5, wy + sweep + tip),
                            (tx - 1, wy + sweep + tip)], m["accent"], 1.6))
    for ex, ey in m["engines"]:
        ey0 = wy + sweep * (ex - x0) / span + ey - 4
        col = "#000000" if shadow else lighter(m["accent"], 0.15)
        right.append(rect(ex - 3.6, ey0, 7.2, 15, 3.6, fill=col, stroke=INK if not shadow else "none",
                          stroke_width=sw * 0.8))
        if not shadow:
            right.append(ellipse(ex, ey0 + 1.6, 2.4, 1.3, fill="#3a3f4a"))
    if m.get("rear_engines"):
        ey = back - 27
        col = "#000000" if shadow else lighter(m["accent"], 0.1)
        right.append(rect(fw / 2 - 0.5, ey, 7, 15, 3.5, fill=col, stroke=INK if not shadow else "none",
                          stroke_width=sw * 0.8))
        if not shadow:
            right.append(ellipse(fw / 2 + 3, ey + 1.8, 2.3, 1.3, fill="#3a3f4a"))
    if not shadow:
        # the kind mark, on each wing
        t = m.get("mark_t", 0.62)
        mx = x0 + span * t
        my = wy + sweep * t + (root + (tip - root) * t) * 0.45
        right.append(_roundel(mx, my, 4.3 if span > 35 else 3.7))
    out.append(_sym("".join(right)))
    out.append(path(_fuselage(front, back, fw), fill=body if shadow else svg.linear(
        [(0, darker(body, 0.12)), (0.35, lighter(body, 0.4)), (1, darker(body, 0.1))], 0, 0, 1, 0),
        stroke=INK if not shadow else "none", stroke_width=sw))
    if not shadow:
        if m.get("hump"):
            out.append(ellipse(0, -front + 22, fw * 0.36, 12, fill=lighter(m["body"], 0.2), stroke=darker(m["body"], 0.2),
                               stroke_width=1))
        # accent stripe and fin
        out.append(rect(-1.6, -front + 16, 3.2, front + back - 24, 1.6, fill=m["accent"], opacity=0.9))
        if m["tail"] != "fins":
            out.append(rect(-1.8, back - 16, 3.6, 16, 1.8, fill=darker(m["accent"], 0.1), stroke=INK,
                            stroke_width=1.2))
        else:
            for s in (-1, 1):
                out.append(rect(s * fw * 0.25 - 1.4, back - 15, 2.8, 13, 1.4, fill=darker(m["accent"], 0.3),
                                stroke=INK, stroke_width=1))
        # cockpit visor
        out.append(path("M%s %s Q0 %s %s %s L%s %s Q0 %s %s %s Z" % (
            fmt(-fw * 0.36), fmt(-front + 10), fmt(-front + 5.5), fmt(fw * 0.36), fmt(-front + 10),
            fmt(fw * 0.3), fmt(-front + 12.6), fmt(-front + 9.6), fmt(-fw * 0.3), fmt(-front + 12.6)),
            fill=GLASS, stroke=INK, stroke_width=1))
        out.append(_gloss_line(-front + 14, back - 20, x=-fw * 0.22, w=1.8, op=0.6))
    return "".join(out)


# ------------------------------------------------------------------ helicopters (group 2)

HELIS = {
    7: dict(body="#ffce43", trim="#3a3a44", blades=2, name="Bumblebee"),
    8: dict(body="#ffd95e", trim="#ffffff", blades=4, name="Patrol"),
    9: dict(body="#f5b800", trim="#e2542a", blades=3, name="Rescue"),
    10: dict(body="#ffe27a", trim="#c98a00", blades=4, name="Sunbeam"),
    11: dict(body="#ffc21a", trim="#fff1c9", blades=3, name="Honey"),
    12: dict(body="#e8b100", trim="#44384f", blades=5, name="Night Star"),
}


def _rotor(m, frame, shadow=False, radius=42):
    n = m["blades"]
    step = 360.0 / n
    a0 = frame * step / 3.0
    out = []
    if not shadow:
        out.append(circle(0, -6, radius, fill=m["body"], opacity=0.22, stroke=m["body"], stroke_opacity=0.6,
                          stroke_width=1.2))
    blade = "M0 -3.2 L%s -2.7 Q%s 0 %s 2.7 L0 3.2 Z" % (fmt(radius - 3), fmt(radius + 0.5), fmt(radius - 3))
    for i in range(n):
        a = a0 + i * step - 90
        if shadow:
            out.append(path(blade, fill="#000000", transform="translate(0 -6) rotate(%s)" % fmt(a)))
        else:
            # a faint trailing ghost gives the blades a sense of speed
            out.append(path(blade, fill="#1d1d24", opacity=0.18,
                            transform="translate(0 -6) rotate(%s)" % fmt(a - 14)))
            # the blades in the cabin's yellow: the part of a helicopter that shows most
            out.append(path(blade, fill=darker(m["body"], 0.08), stroke=INK, stroke_width=1.2,
                            transform="translate(0 -6) rotate(%s)" % fmt(a)))
    out.append(circle(0, -6, 4.2, fill="#000000" if shadow else "#c9ced6", stroke=INK if not shadow else "none",
                      stroke_width=1.4))
    return "".join(out)


def _heli(svg, m, frame, shadow=False):
    body = "#000000" if shadow else m["body"]
    trim = "#000000" if shadow else m["trim"]
    st = "none" if shadow else INK
    out = []
    # skids
    for s in (-1, 1):
        out.append(rect(s * 18 - 1.8, -26, 3.6, 38, 1.8, fill="#000000" if shadow else "#8b929c", stroke=st,
                        stroke_width=1.4))
    out.append(rect(-18, -17, 36, 2.6, 1.3, fill="#000000" if shadow else "#8b929c", stroke=st, stroke_width=1))
    out.append(rect(-18, 5, 36, 2.6, 1.3, fill="#000000" if shadow else "#8b929c", stroke=st, stroke_width=1))
    # tail boom, stabiliser, tail rotor
    out.append(path("M-3.8 10 L-2.2 40 L2.2 40 L3.8 10 Z", fill=body, stroke=st, stroke_width=1.8, stroke_linejoin="round"))
    out.append(_poly([(-10, 31), (10, 31), (9, 35.5), (-9, 35.5)], trim if not shadow else "#000000",
                     0 if shadow else 1.6, stroke=st))
    out.append(rect(2.2, 35, 2.4, 13, 1.2, fill="#000000" if shadow else "#4a4f58", stroke=st, stroke_width=0.8))
    # cabin
    out.append(ellipse(0, -7, 16, 22, fill=body if shadow else svg.linear(
        [(0, darker(body, 0.15)), (0.4, lighter(body, 0.3)), (1, darker(body, 0.15))], 0, 0, 1, 0),
        stroke=st, stroke_width=2.2))
    if not shadow:
        out.append(path("M-12 -17 Q0 -36 12 -17 Q0 -11 -12 -17 Z", fill=GLASS, stroke=INK, stroke_width=1.2))
        out.append(path("M-7 -21 Q-2 -28 4 -27", fill="none", stroke="#ffffff", stroke_width=1.6, opacity=0.7,
                        stroke_linecap="round"))
        out.append(rect(-11, 2, 22, 3.6, 1.8, fill=trim, opacity=0.95))
        # the helipad's mark, on the cabin's back where the blades leave it in view
        out.append(rect(-6.5, 6.5, 13, 11, 3, fill="#ffffff", stroke=INK, stroke_width=1.2))
        out.append(path("M-3.2 8.8 L-3.2 15.2 M3.2 8.8 L3.2 15.2 M-3.2 12 L3.2 12", fill="none", stroke=INK,
                        stroke_width=2, stroke_linecap="round"))
    out.append(_rotor(m, frame, shadow))
    return "".join(out)


# ------------------------------------------------------------------ propeller planes (group 3)

PROPS = {
    13: dict(body="#fff4ea", wing="#ff3b4f", accent="#c7001f", style="high", name="Robin"),
    14: dict(body="#f2f2f2", wing="#fc0027", accent="#9e0018", style="low", name="Cardinal"),
    15: dict(body="#ffe9e0", wing="#ff5a6a", accent="#d4002a", style="biplane", name="Poppy"),
    16: dict(body="#ffffff", wing="#e8102e", accent="#8a0016", style="twin", name="Twin Cherry"),
    17: dict(body="#ffffff", wing="#ff2a40", accent="#b30020", style="racer", name="Flash"),
    18: dict(body="#d9dde2", wing="#d80f2c", accent="#7a0a1a", style="boom", name="Ruby Fox"),
}


def _propeller(x, y, shadow=False, r=15):
    if shadow:
        return ellipse(x, y, r, 2.2, fill="#000000", opacity=0.5)
    return (ellipse(x, y, r, 2.6, fill="#ffffff", opacity=0.35, stroke="#ffffff", stroke_opacity=0.6,
                    stroke_width=0.8)
            + path("M%s %s L%s %s" % (fmt(x - r * 0.92), fmt(y + 0.8), fmt(x + r * 0.92), fmt(y - 0.8)),
                   stroke="#3a3a44", stroke_width=2.2, stroke_linecap="round", opacity=0.75)
            + circle(x, y + 1, 3, fill="#d8dde3", stroke=INK, stroke_width=1.2))


def _prop(svg, m, shadow=False):
    style = m["style"]
    body = "#000000" if shadow else m["body"]
    wingc = "#000000" if shadow else m["wing"]
    sw = 0 if shadow else 2.2
    st = "none" if shadow else INK
    wfill = wingc if shadow else _shade_wing(svg, wingc)
    out = []
    fw = 12 if style != "racer" else 10
    front, back = (40, 44) if style != "racer" else (44, 42)

    def straight_wing(y, span, chord, x0=fw / 2 - 1):
        return rect(x0 - (span + x0), y, 2 * (span + x0), chord, chord * 0.45, fill=wfill, stroke=st,
                    stroke_width=sw)

    def tailplane(y, span=14, chord=9):
        return rect(-span, y, 2 * span, chord, chord * 0.45, fill=wfill, stroke=st, stroke_width=sw * 0.9)

    marks = []
    if style == "boom":
        # twin tail booms joined by a tailplane, a short central pod
        for s in (-1, 1):
            out.append(rect(s * 15 - 3.5, -22, 7, 62, 3.5, fill=body, stroke=st, stroke_width=sw))
            out.append(_propeller(s * 15, -24, shadow, 12))
        out.append(rect(-19, 34, 38, 8, 4, fill=wfill, stroke=st, stroke_width=sw))
        out.append(straight_wing(-6, 40, 14, x0=0))
        out.append(path(_fuselage(34, 16, 12), fill=body, stroke=st, stroke_width=sw))
        if not shadow:
            out.append(ellipse(0, -16, 4.5, 7, fill=GLASS, stroke=INK, stroke_width=1))
            marks = [(31, 1)]
    else:
        # fuselage under the wing
        out.append(tailplane(back - 12))
        if style == "biplane":
            out.append(straight_wing(2, 38, 12))
        fus = path(_fuselage(front, back, fw, nose_round=1.0, tail_w=0.3), fill=body if shadow else svg.linear(
            [(0, darker(body, 0.15)), (0.38, lighter(body, 0.35)), (1, darker(body, 0.12))], 0, 0, 1, 0),
            stroke=st, stroke_width=sw)
        if style == "high":
            out.append(fus)
            if not shadow:
                out.append(ellipse(0, -25, 4.5, 5, fill=GLASS, stroke=INK, stroke_width=1))
            out.append(straight_wing(-16, 40, 14))
            marks = [(30, -9)]
        elif style == "low":
            out.append(straight_wing(-12, 38, 15))
            out.append(fus)
            if not shadow:
                out.append(ellipse(0, -14, 4.6, 8, fill=GLASS, stroke=INK, stroke_width=1))
            marks = [(29, -4.5)]
        elif style == "biplane":
            out.append(fus)
            out.append(straight_wing(-18, 40, 13))
            if not shadow:
                for s in (-1, 1):
                    out.append(rect(s * 27 - 1, -8, 2, 11, 1, fill=darker(m["wing"], 0.35)))
                out.append(ellipse(0, -1, 4.5, 4.5, fill=GLASS, stroke=INK, stroke_width=1))
            marks = [(31, -11.5)]
        elif style == "twin":
            out.append(straight_wing(-10, 42, 14))
            for s in (-1, 1):
                out.append(rect(s * 17 - 4.5, -22, 9, 26, 4.5, fill=body, stroke=st, stroke_width=sw))
                out.append(_propeller(s * 17, -23, shadow, 12))
            out.append(fus)
            if not shadow:
                out.append(ellipse(0, -30, 4.5, 6, fill=GLASS, stroke=INK, stroke_width=1))
            marks = [(33, -3)]
        elif style == "racer":
            out.append(_poly([(-30, -4), (30, -4), (26, 9), (-26, 9)], wfill, sw, stroke=st))
            out.append(fus)
            if not shadow:
                out.append(ellipse(0, 2, 4.2, 7, fill=GLASS, stroke=INK, stroke_width=1))
            marks = [(20, 2.5)]
        if style not in ("twin",):
            out.append(_propeller(0, -front - 1, shadow, 16 if style != "racer" else 14))
    if not shadow:
        if style != "boom":
            out.append(rect(-1.5, back - 14, 3, 14, 1.5, fill=m["accent"], stroke=INK, stroke_width=1))
            out.append(_gloss_line(-front + 10, back - 18, x=-fw * 0.22, w=1.6, op=0.55))
        for mx, my in marks:
            out.append(_triangle_mark(mx, my, 3.3) + _triangle_mark(-mx, my, 3.3))
    return "".join(out)


# ------------------------------------------------------------------ pictures

def model_markup(svg, n, frame=0, shadow=False):
    if n in JETS:
        return _jet(svg, JETS[n], shadow)
    if n in HELIS:
        return _heli(svg, HELIS[n], frame, shadow)
    return _prop(svg, PROPS[n], shadow)


def play_picture(n, frame=0):
    s = Svg(PLAY, PLAY)
    k = PLAY / 100.0
    s.add(group(model_markup(s, n, frame), transform="translate(45 45) scale(%s)" % fmt(k)))
    return s.render()


def play_shadow(n, frame=0):
    s = Svg(PLAY, PLAY)
    k = PLAY / 100.0
    s.add(group(model_markup(s, n, frame, shadow=True), transform="translate(45 45) scale(%s)" % fmt(k),
                opacity=0.3, filter=s.blur(1.1)))
    return s.render()


def shop_picture(n):
    s = Svg(SHOP, SHOP)
    k = SHOP / 104.0
    # a light halo makes the dark outline pop on the shop's panel
    s.add(circle(65, 60, 56, fill=s.radial([(0, "#ffffff", 0.7), (1, "#ffffff", 0)])))
    s.add(group(model_markup(s, n), transform="translate(65 60) scale(%s)" % fmt(k), filter=s.shadow(0, 2, 1.5, 0.3)))
    return s.render()


def shop_shadow(n):
    s = Svg(110, 34)
    s.add(ellipse(55, 17, 50, 13, fill=s.radial([(0, "#000000", 0.42), (0.7, "#000000", 0.2), (1, "#000000", 0)])))
    return s.render()


def menu_plane(n, size):
    """A bigger plane crossing a menu screen, trailing two soft vapour lines."""
    s = Svg(size, int(size * 1.45))
    k = size / 100.0
    cy = size * 0.5
    trail = s.linear([(0, "#ffffff", 0.75), (1, "#ffffff", 0)])
    if n == 1:
        for x in (-17, 17):
            s.add(rect(size / 2 + x * k - 2.5, cy + 10 * k, 5, size * 0.9, 2.5, fill=trail))
    else:
        s.add(rect(size / 2 - 4, cy + 30 * k, 8, size * 0.75, 4, fill=trail))
    model = 1 if n == 1 else 13
    s.add(group(model_markup(s, model), transform="translate(%s %s) scale(%s)" % (fmt(size / 2), fmt(cy), fmt(k)),
                filter=s.shadow(5, 9, 3, 0.25)))
    return s.render()


def level_plane():
    s = Svg(84, 84)
    s.add(group(model_markup(s, 13), transform="translate(42 42) scale(0.84)", filter=s.shadow(4, 7, 2.5, 0.3)))
    return s.render()


def splash_plane():
    # flies left to right along the loading bar: nose to the right
    s = Svg(76, 76)
    s.add(group(model_markup(s, 1), transform="translate(38 38) rotate(90) scale(0.74)",
                filter=s.shadow(2, 4, 2, 0.3)))
    return s.render()


def images():
    out = {}
    for n in range(1, 19):
        out["Use_Plane_%d.png" % n] = play_picture(n)
        out["Use_Plane_Sadow_%d.png" % n] = play_shadow(n)
        out["Shop_Plane_%d.png" % n] = shop_picture(n)
        out["Shop_Plane_Sadow_%d.png" % n] = shop_shadow(n)
    for n in HELIS:
        for f in (1, 2):
            out["Use_Plane_%d_%d.png" % (n, f)] = play_picture(n, f)
            out["Use_Plane_Sadow_%d_%d.png" % (n, f)] = play_shadow(n, f)
    out["Main_Screen_Plane_1.png"] = menu_plane(1, 130)
    out["Main_Screen_Plane_2.png"] = menu_plane(2, 120)
    out["Level_PLAIN.png"] = level_plane()
    out["SP_plane.png"] = splash_plane()
    return out


def model_names():
    names = {}
    for table in (JETS, HELIS, PROPS):
        for n, m in table.items():
            names[n] = m["name"]
    return names
