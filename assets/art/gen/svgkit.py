"""Small SVG toolkit shared by the art generators: documents, colours, gradients,
soft shadows, outlined text, glossy buttons and the icon set.

Everything here writes plain SVG 1.1 that rsvg-convert renders without warnings.
Fonts are the ones shipped in assets/fonts (the build points fontconfig at them).
"""

import math

FONT_UI = "Quicksand"        # rounded bold, also the in-game label font
FONT_ROUND = "Comfortaa"     # rounded, for small captions
FONT_SERIF = "DejaVu Serif"  # wide bold serif (level numbers)

INK = "#3d2216"  # the warm dark outline every piece shares


# ---------------------------------------------------------------- colours

def _rgb(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def _hex(rgb):
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(v)))) for v in rgb)


def mix(a, b, t):
    """Colour between a (t = 0) and b (t = 1)."""
    ra, rb = _rgb(a), _rgb(b)
    return _hex([ra[i] + (rb[i] - ra[i]) * t for i in range(3)])


def lighter(c, t=0.35):
    return mix(c, "#ffffff", t)


def darker(c, t=0.35):
    return mix(c, "#000000", t)


def fmt(v):
    """Short decimal for coordinates (keeps the SVG small and diff-friendly)."""
    if isinstance(v, int):
        return str(v)
    s = "%.2f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def pts(points):
    return " ".join("%s,%s" % (fmt(x), fmt(y)) for x, y in points)


def esc(s):
    return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


# ---------------------------------------------------------------- document

class Svg:
    """An SVG document under construction: defs and body are lists of markup."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs = []
        self.body = []
        self._ids = 0
        self._cache = {}

    def uid(self, stem="d"):
        self._ids += 1
        return "%s%d" % (stem, self._ids)

    def add(self, *markup):
        self.body.extend(markup)
        return self

    def define(self, markup):
        self.defs.append(markup)

    def cached(self, key, make):
        """Defines something once per document (same gradient used many times)."""
        if key not in self._cache:
            self._cache[key] = make()
        return self._cache[key]

    # gradients -------------------------------------------------------
    def linear(self, stops, x1=0, y1=0, x2=0, y2=1, units="objectBoundingBox"):
        key = ("lin", tuple(stops), x1, y1, x2, y2, units)

        def make():
            gid = self.uid("lg")
            s = "".join(_stop(st) for st in stops)
            self.define('<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s" gradientUnits="%s">%s'
                        '</linearGradient>' % (gid, fmt(x1), fmt(y1), fmt(x2), fmt(y2), units, s))
            return "url(#%s)" % gid
        return self.cached(key, make)

    def vgrad(self, top, bottom):
        return self.linear([(0, top), (1, bottom)])

    def radial(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, units="objectBoundingBox"):
        fx = cx if fx is None else fx
        fy = cy if fy is None else fy
        key = ("rad", tuple(stops), cx, cy, r, fx, fy, units)

        def make():
            gid = self.uid("rg")
            s = "".join(_stop(st) for st in stops)
            self.define('<radialGradient id="%s" cx="%s" cy="%s" r="%s" fx="%s" fy="%s" gradientUnits="%s">%s'
                        '</radialGradient>' % (gid, fmt(cx), fmt(cy), fmt(r), fmt(fx), fmt(fy), units, s))
            return "url(#%s)" % gid
        return self.cached(key, make)

    # filters ---------------------------------------------------------
    def shadow(self, dx=0, dy=4, blur=3, opacity=0.35, color="#000000"):
        """Soft drop shadow filter; returns the filter attribute value."""
        key = ("shadow", dx, dy, blur, opacity, color)

        def make():
            fid = self.uid("sh")
            self.define(
                '<filter id="%s" x="-30%%" y="-30%%" width="160%%" height="160%%">'
                '<feGaussianBlur in="SourceAlpha" stdDeviation="%s"/>'
                '<feOffset dx="%s" dy="%s" result="o"/>'
                '<feFlood flood-color="%s" flood-opacity="%s"/>'
                '<feComposite in2="o" operator="in"/>'
                '<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge>'
                '</filter>' % (fid, fmt(blur), fmt(dx), fmt(dy), color, fmt(opacity)))
            return "url(#%s)" % fid
        return self.cached(key, make)

    def blur(self, amount):
        key = ("blur", amount)

        def make():
            fid = self.uid("bl")
            self.define('<filter id="%s" x="-50%%" y="-50%%" width="200%%" height="200%%">'
                        '<feGaussianBlur stdDeviation="%s"/></filter>' % (fid, fmt(amount)))
            return "url(#%s)" % fid
        return self.cached(key, make)

    def clip(self, markup):
        cid = self.uid("cp")
        self.define('<clipPath id="%s">%s</clipPath>' % (cid, markup))
        return "url(#%s)" % cid

    def render(self):
        head = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
                % (self.w, self.h, self.w, self.h))
        defs = "<defs>%s</defs>" % "".join(self.defs) if self.defs else ""
        return head + "\n" + defs + "\n" + "\n".join(self.body) + "\n</svg>\n"


def _stop(st):
    off, col = st[0], st[1]
    op = st[2] if len(st) > 2 else 1
    o = '' if op == 1 else ' stop-opacity="%s"' % fmt(op)
    return '<stop offset="%s" stop-color="%s"%s/>' % (fmt(off), col, o)


# ---------------------------------------------------------------- shapes

def attrs(**kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        k = k.rstrip("_").replace("_", "-")
        out.append('%s="%s"' % (k, fmt(v) if isinstance(v, (int, float)) else v))
    return " ".join(out)


def rect(x, y, w, h, r=0, **kw):
    return '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" %s/>' % (
        fmt(x), fmt(y), fmt(w), fmt(h), fmt(r), attrs(**kw))


def circle(cx, cy, r, **kw):
    return '<circle cx="%s" cy="%s" r="%s" %s/>' % (fmt(cx), fmt(cy), fmt(r), attrs(**kw))


def ellipse(cx, cy, rx, ry, **kw):
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" %s/>' % (fmt(cx), fmt(cy), fmt(rx), fmt(ry), attrs(**kw))


def path(d, **kw):
    return '<path d="%s" %s/>' % (d, attrs(**kw))


def polygon(points, **kw):
    return '<polygon points="%s" %s/>' % (pts(points), attrs(**kw))


def line(x1, y1, x2, y2, **kw):
    return '<line x1="%s" y1="%s" x2="%s" y2="%s" %s/>' % (fmt(x1), fmt(y1), fmt(x2), fmt(y2), attrs(**kw))


def group(children, **kw):
    if isinstance(children, str):
        children = [children]
    return "<g %s>%s</g>" % (attrs(**kw), "".join(children))


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    out = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def rounded_star_path(cx, cy, r_out, r_in, n=5, rot=-90, round_=0.22):
    """A star whose tips are softened with quadratic curves (friendlier look)."""
    p = star_points(cx, cy, r_out, r_in, n, rot)
    m = len(p)
    d = []
    for i in range(m):
        a, b, c = p[i - 1], p[i], p[(i + 1) % m]
        t = round_ if i % 2 == 0 else round_ * 0.6
        s = (b[0] + (a[0] - b[0]) * t, b[1] + (a[1] - b[1]) * t)
        e = (b[0] + (c[0] - b[0]) * t, b[1] + (c[1] - b[1]) * t)
        d.append(("M" if i == 0 else "L") + "%s %s" % (fmt(s[0]), fmt(s[1])))
        d.append("Q%s %s %s %s" % (fmt(b[0]), fmt(b[1]), fmt(e[0]), fmt(e[1])))
    return "".join(d) + "Z"


def text(x, y, s, size, fill="#ffffff", stroke=INK, sw=None, family=FONT_UI, anchor="middle",
         weight="bold", extra=""):
    """Outlined text: the stroke is painted first so the letters keep their full weight."""
    sw = size * 0.16 if sw is None else sw
    st = '' if stroke is None else ' stroke="%s" stroke-width="%s" stroke-linejoin="round" paint-order="stroke"' % (
        stroke, fmt(sw))
    return ('<text x="%s" y="%s" font-family="%s" font-weight="%s" font-size="%s" text-anchor="%s" '
            'fill="%s"%s %s>%s</text>' % (fmt(x), fmt(y), family, weight, fmt(size), anchor, fill, st, extra,
                                         esc(s)))


def text_block(svg, x, y, s, size, fill="#ffffff", stroke=INK, sw=None, family=FONT_UI, anchor="middle",
               shadow=True):
    """Text with a soft shadow under it, y being the visual middle of the capitals."""
    base = y + size * 0.36
    out = []
    if shadow:
        out.append(text(x, base + size * 0.08, s, size, fill="#000000", stroke="#000000", sw=sw, family=family,
                        anchor=anchor, extra='opacity="0.25"'))
    out.append(text(x, base, s, size, fill=fill, stroke=stroke, sw=sw, family=family, anchor=anchor))
    return "".join(out)


# ---------------------------------------------------------------- UI building blocks

PALETTE = {
    "green": "#5fcf3a", "blue": "#3aa7f0", "orange": "#ffa41f", "red": "#f5523c", "purple": "#a866e8",
    "yellow": "#ffd23a", "teal": "#22c3b8", "pink": "#ff6fa8", "grey": "#9aa7b4", "cream": "#fff3d6",
    "wood": "#c9823f", "navy": "#2d5fa8",
}


def glossy_body(svg, x, y, w, h, r, color, outline=INK, sw=4, lip=None, shadow=True):
    """A rounded, lit-from-above block with a darker bottom lip: the base of every button."""
    lip = h * 0.09 if lip is None else lip
    top, bot = lighter(color, 0.28), darker(color, 0.08)
    out = []
    f = svg.shadow(0, 3, 2.5, 0.35) if shadow else None
    body = [
        rect(x, y, w, h, r, fill=darker(color, 0.35), stroke=outline, stroke_width=sw),
        rect(x + sw * 0.5, y + sw * 0.5, w - sw, h - sw - lip, max(0, r - sw * 0.5), fill=svg.vgrad(top, bot)),
        # gloss on the upper half
        rect(x + w * 0.08, y + h * 0.1, w * 0.84, (h - lip) * 0.36, max(0, r * 0.7),
             fill=svg.linear([(0, "#ffffff", 0.6), (1, "#ffffff", 0.05)])),
    ]
    out.append(group(body, filter=f))
    return "".join(out)


def pill_button(svg, cx, cy, w, h, color, label=None, size=None, icon=None, icon_size=None, radius=None):
    """Wide button with a label (and optionally an icon left of it)."""
    r = h * 0.45 if radius is None else radius
    x, y = cx - w / 2, cy - h / 2
    out = [glossy_body(svg, x, y, w, h, r, color)]
    lip = h * 0.09
    mid = cy - lip / 2
    if label:
        size = size or h * 0.42
        tx = cx
        if icon:
            isz = icon_size or h * 0.55
            tw = approx_text_width(label, size)
            total = isz + size * 0.3 + tw
            ix = cx - total / 2 + isz / 2
            out.append(icon(ix, mid, isz))
            tx = ix + isz / 2 + size * 0.3 + tw / 2
        out.append(text(tx, mid + size * 0.36, label, size, fill="#ffffff", stroke=darker(color, 0.55),
                        sw=size * 0.18))
    elif icon:
        out.append(icon(cx, mid, icon_size or h * 0.6))
    return "".join(out)


def round_button(svg, cx, cy, r, color, icon, icon_scale=1.0):
    """A round glossy button holding a white icon."""
    sw = max(3, r * 0.1)
    f = svg.shadow(0, r * 0.08, r * 0.07, 0.35)
    lip = r * 0.14
    top, bot = lighter(color, 0.3), darker(color, 0.05)
    parts = [
        circle(cx, cy, r - sw / 2, fill=darker(color, 0.35), stroke=INK, stroke_width=sw),
        ellipse(cx, cy - lip / 2, r - sw, r - sw - lip / 2, fill=svg.vgrad(top, bot)),
        ellipse(cx, cy - r * 0.42, r * 0.62, r * 0.34, fill=svg.linear([(0, "#ffffff", 0.55), (1, "#ffffff", 0.04)])),
    ]
    out = [group(parts, filter=f)]
    out.append(icon(cx, cy - lip / 2, r * 1.1 * icon_scale))
    return "".join(out)


def panel(svg, x, y, w, h, r=34, fill="#fff3d6", border="#f0a23a", sw=6, inner=True, shadow=True):
    """Cream card with a thick orange rim and a soft inner edge: popups and boards."""
    f = svg.shadow(0, 8, 6, 0.35) if shadow else None
    parts = [
        rect(x, y, w, h, r, fill=svg.vgrad(lighter(border, 0.2), darker(border, 0.15)), stroke=INK, stroke_width=sw),
        rect(x + 14, y + 14, w - 28, h - 28, max(0, r - 12), fill=svg.vgrad(lighter(fill, 0.4), fill),
             stroke=darker(border, 0.3), stroke_width=3),
    ]
    if inner:
        parts.append(rect(x + 22, y + 20, w - 44, 18, 9, fill="#ffffff", opacity=0.45))
    return group(parts, filter=f)


def ribbon(svg, cx, cy, w, h, color, label, size=None):
    """A banner ribbon with folded tails, for headings."""
    tail = h * 0.55
    x0, x1 = cx - w / 2, cx + w / 2
    y0, y1 = cy - h / 2, cy + h / 2
    dk = darker(color, 0.35)
    out = []
    # tails
    for sgn in (-1, 1):
        ex = x0 if sgn < 0 else x1
        far = ex + sgn * tail * 1.3
        out.append(polygon([(ex, y0 + h * 0.25), (far, y0 + h * 0.25), (far - sgn * tail * 0.45, y1 - h * 0.25 + h * 0.2),
                            (far, y1 + h * 0.2), (ex, y1 + h * 0.2)], fill=dk, stroke=INK, stroke_width=4,
                           stroke_linejoin="round"))
    out.append(path("M%s %s Q%s %s %s %s L%s %s Q%s %s %s %s Z" % (
        fmt(x0), fmt(y0 + 6), fmt(cx), fmt(y0 - h * 0.18), fmt(x1), fmt(y0 + 6), fmt(x1), fmt(y1),
        fmt(cx), fmt(y1 - h * 0.18), fmt(x0), fmt(y1)),
        fill=svg.vgrad(lighter(color, 0.25), darker(color, 0.05)), stroke=INK, stroke_width=4,
        stroke_linejoin="round"))
    size = size or h * 0.5
    out.append(text(cx, cy + size * 0.3, label, size, fill="#ffffff", stroke=darker(color, 0.55), sw=size * 0.16))
    return group(out, filter=svg.shadow(0, 4, 3, 0.3))


def approx_text_width(s, size):
    """Rough advance width of Quicksand Bold capitals and digits, for layout only."""
    w = 0
    for ch in s:
        if ch == " ":
            w += 0.27
        elif ch in "IJ1!.:,'":
            w += 0.32
        elif ch in "MW":
            w += 0.86
        elif ch.isupper():
            w += 0.66
        elif ch.isdigit():
            w += 0.58
        else:
            w += 0.52
    return w * size


# ---------------------------------------------------------------- icons (white, outlined)

def _icon(shapes, sw, stroke=INK):
    return group(shapes, fill="#ffffff", stroke=stroke, stroke_width=fmt(sw), stroke_linejoin="round",
                 stroke_linecap="round")


def icon_play(cx, cy, s):
    h = s * 0.62
    return _icon([path("M%s %s L%s %s L%s %s Z" % (fmt(cx - h * 0.38), fmt(cy - h / 2), fmt(cx + h * 0.5), fmt(cy),
                                                    fmt(cx - h * 0.38), fmt(cy + h / 2)))], s * 0.07)


def icon_pause(cx, cy, s):
    w, h = s * 0.16, s * 0.52
    return _icon([rect(cx - w * 1.6, cy - h / 2, w, h, w * 0.3), rect(cx + w * 0.6, cy - h / 2, w, h, w * 0.3)],
                 s * 0.06)


def icon_home(cx, cy, s):
    u = s / 10
    d = "M%s %s L%s %s L%s %s L%s %s L%s %s L%s %s L%s %s Z" % (
        fmt(cx), fmt(cy - 3.6 * u), fmt(cx + 3.8 * u), fmt(cy - 0.2 * u), fmt(cx + 2.7 * u), fmt(cy - 0.2 * u),
        fmt(cx + 2.7 * u), fmt(cy + 3.2 * u), fmt(cx - 2.7 * u), fmt(cy + 3.2 * u), fmt(cx - 2.7 * u),
        fmt(cy - 0.2 * u), fmt(cx - 3.8 * u), fmt(cy - 0.2 * u))
    door = rect(cx - 0.9 * u, cy + 0.9 * u, 1.8 * u, 2.3 * u, 0.4 * u, fill="#f0a23a")
    return _icon([path(d), door], s * 0.06)


def icon_back(cx, cy, s):
    u = s / 10
    d = "M%s %s L%s %s L%s %s L%s %s L%s %s L%s %s L%s %s Z" % (
        fmt(cx - 3.6 * u), fmt(cy), fmt(cx - 0.4 * u), fmt(cy - 3.2 * u), fmt(cx - 0.4 * u), fmt(cy - 1.3 * u),
        fmt(cx + 3.4 * u), fmt(cy - 1.3 * u), fmt(cx + 3.4 * u), fmt(cy + 1.3 * u), fmt(cx - 0.4 * u),
        fmt(cy + 1.3 * u), fmt(cx - 0.4 * u), fmt(cy + 3.2 * u))
    return _icon([path(d)], s * 0.06)


def icon_next(cx, cy, s):
    u = s / 10
    a = path("M%s %s L%s %s L%s %s Z" % (fmt(cx - 3.4 * u), fmt(cy - 3 * u), fmt(cx + 0.6 * u), fmt(cy),
                                        fmt(cx - 3.4 * u), fmt(cy + 3 * u)))
    b = path("M%s %s L%s %s L%s %s Z" % (fmt(cx - 0.2 * u), fmt(cy - 3 * u), fmt(cx + 3.8 * u), fmt(cy),
                                        fmt(cx - 0.2 * u), fmt(cy + 3 * u)))
    return _icon([a, b], s * 0.06)


def icon_retry(cx, cy, s):
    """Circular arrow turning clockwise."""
    u = s / 10
    r = 2.8 * u
    a0, a1 = math.radians(-50), math.radians(235)
    x0, y0 = cx + r * math.cos(a0), cy + r * math.sin(a0)
    x1, y1 = cx + r * math.cos(a1), cy + r * math.sin(a1)
    d = "M%s %s A%s %s 0 1 1 %s %s" % (fmt(x0), fmt(y0), fmt(r), fmt(r), fmt(x1), fmt(y1))
    tx, ty = -math.sin(a1), math.cos(a1)  # direction of travel at the end
    nx, ny = -ty, tx
    hx, hy = x1 + tx * 2.2 * u, y1 + ty * 2.2 * u
    head = polygon([(hx, hy), (x1 + nx * 1.9 * u - tx * 0.6 * u, y1 + ny * 1.9 * u - ty * 0.6 * u),
                    (x1 - nx * 1.9 * u - tx * 0.6 * u, y1 - ny * 1.9 * u - ty * 0.6 * u)])
    return group([path(d, fill="none", stroke=INK, stroke_width=fmt(1.5 * u + s * 0.12), stroke_linecap="round"),
                  _icon([head], s * 0.06),
                  path(d, fill="none", stroke="#ffffff", stroke_width=fmt(1.5 * u), stroke_linecap="round")])


def icon_close(cx, cy, s):
    u = s / 10
    d = "M%s %s L%s %s M%s %s L%s %s" % (fmt(cx - 2.4 * u), fmt(cy - 2.4 * u), fmt(cx + 2.4 * u),
                                          fmt(cy + 2.4 * u), fmt(cx + 2.4 * u), fmt(cy - 2.4 * u),
                                          fmt(cx - 2.4 * u), fmt(cy + 2.4 * u))
    return group([path(d, fill="none", stroke=INK, stroke_width=fmt(2.0 * u + s * 0.12), stroke_linecap="round"),
                  path(d, fill="none", stroke="#ffffff", stroke_width=fmt(2.0 * u), stroke_linecap="round")])


def icon_sound(cx, cy, s, on=True):
    u = s / 10
    spk = path("M%s %s L%s %s L%s %s L%s %s L%s %s L%s %s Z" % (
        fmt(cx - 3.6 * u), fmt(cy - 1.3 * u), fmt(cx - 1.8 * u), fmt(cy - 1.3 * u), fmt(cx + 0.6 * u),
        fmt(cy - 3.4 * u), fmt(cx + 0.6 * u), fmt(cy + 3.4 * u), fmt(cx - 1.8 * u), fmt(cy + 1.3 * u),
        fmt(cx - 3.6 * u), fmt(cy + 1.3 * u)))
    out = [_icon([spk], s * 0.06)]
    if on:
        for rr in (1.9, 3.3):
            d = "M%s %s A%s %s 0 0 1 %s %s" % (fmt(cx + 1.2 * u), fmt(cy - rr * u * 0.8), fmt(rr * u), fmt(rr * u),
                                               fmt(cx + 1.2 * u), fmt(cy + rr * u * 0.8))
            out.append(path(d, fill="none", stroke=INK, stroke_width=fmt(1.1 * u + s * 0.1), stroke_linecap="round"))
            out.append(path(d, fill="none", stroke="#ffffff", stroke_width=fmt(1.1 * u), stroke_linecap="round"))
    else:
        d = "M%s %s L%s %s M%s %s L%s %s" % (fmt(cx + 1.6 * u), fmt(cy - 1.6 * u), fmt(cx + 4.0 * u),
                                              fmt(cy + 1.6 * u), fmt(cx + 4.0 * u), fmt(cy - 1.6 * u),
                                              fmt(cx + 1.6 * u), fmt(cy + 1.6 * u))
        out.append(path(d, fill="none", stroke=INK, stroke_width=fmt(1.2 * u + s * 0.1), stroke_linecap="round"))
        out.append(path(d, fill="none", stroke="#ff5a4a", stroke_width=fmt(1.2 * u), stroke_linecap="round"))
    return "".join(out)


def icon_trophy(cx, cy, s):
    u = s / 10
    cup = path("M%s %s L%s %s Q%s %s %s %s Q%s %s %s %s Z" % (
        fmt(cx - 2.8 * u), fmt(cy - 3.4 * u), fmt(cx + 2.8 * u), fmt(cy - 3.4 * u), fmt(cx + 2.8 * u), fmt(cy + 0.6 * u),
        fmt(cx), fmt(cy + 0.9 * u), fmt(cx - 2.8 * u), fmt(cy + 0.6 * u), fmt(cx - 2.8 * u), fmt(cy - 3.4 * u)),
        fill="#ffd23a")
    handles = path("M%s %s Q%s %s %s %s M%s %s Q%s %s %s %s" % (
        fmt(cx - 2.7 * u), fmt(cy - 2.6 * u), fmt(cx - 4.6 * u), fmt(cy - 2.0 * u), fmt(cx - 2.2 * u), fmt(cy - 0.2 * u),
        fmt(cx + 2.7 * u), fmt(cy - 2.6 * u), fmt(cx + 4.6 * u), fmt(cy - 2.0 * u), fmt(cx + 2.2 * u),
        fmt(cy - 0.2 * u)), fill="none")
    stem = rect(cx - 0.7 * u, cy + 0.8 * u, 1.4 * u, 1.6 * u, 0, fill="#ffd23a")
    base = rect(cx - 2.4 * u, cy + 2.3 * u, 4.8 * u, 1.3 * u, 0.5 * u, fill="#ffd23a")
    return _icon([handles, stem, base, cup], s * 0.06)


def icon_share(cx, cy, s):
    u = s / 10
    pts_ = [(cx + 2.4 * u, cy - 2.6 * u), (cx - 2.4 * u, cy), (cx + 2.4 * u, cy + 2.6 * u)]
    lines = path("M%s %s L%s %s L%s %s" % (fmt(pts_[0][0]), fmt(pts_[0][1]), fmt(pts_[1][0]), fmt(pts_[1][1]),
                                            fmt(pts_[2][0]), fmt(pts_[2][1])), fill="none")
    out = [group([lines], stroke=INK, stroke_width=fmt(1.0 * u + s * 0.1), fill="none"),
           group([lines], stroke="#ffffff", stroke_width=fmt(1.0 * u), fill="none")]
    out.append(_icon([circle(x, y, 1.35 * u) for x, y in pts_], s * 0.06))
    return "".join(out)


def icon_video(cx, cy, s):
    u = s / 10
    body = rect(cx - 3.8 * u, cy - 2.4 * u, 5.4 * u, 4.8 * u, 1.0 * u)
    lens = polygon([(cx + 1.8 * u, cy - 0.5 * u), (cx + 4.0 * u, cy - 2.0 * u), (cx + 4.0 * u, cy + 2.0 * u),
                    (cx + 1.8 * u, cy + 0.5 * u)])
    tri = polygon([(cx - 1.9 * u, cy - 1.2 * u), (cx - 0.1 * u, cy), (cx - 1.9 * u, cy + 1.2 * u)], fill="#f5523c",
                  stroke="none")
    return _icon([body, lens], s * 0.06) + tri


def icon_cart(cx, cy, s):
    u = s / 10
    basket = path("M%s %s L%s %s L%s %s L%s %s Z" % (
        fmt(cx - 3.0 * u), fmt(cy - 2.2 * u), fmt(cx + 3.8 * u), fmt(cy - 2.2 * u), fmt(cx + 2.8 * u),
        fmt(cy + 1.2 * u), fmt(cx - 2.2 * u), fmt(cy + 1.2 * u)))
    handle = path("M%s %s L%s %s L%s %s" % (fmt(cx - 4.4 * u), fmt(cy - 3.4 * u), fmt(cx - 3.2 * u),
                                            fmt(cy - 3.4 * u), fmt(cx - 2.2 * u), fmt(cy + 1.2 * u)), fill="none")
    wheels = [circle(cx - 1.4 * u, cy + 2.7 * u, 0.9 * u), circle(cx + 2.2 * u, cy + 2.7 * u, 0.9 * u)]
    return _icon([handle, basket] + wheels, s * 0.06)


def icon_spin(cx, cy, s):
    """Small prize wheel, for 'get a spin' buttons."""
    u = s / 10
    out = [circle(cx, cy, 3.6 * u, fill="#ffffff", stroke=INK, stroke_width=fmt(s * 0.06))]
    cols = ["#f5523c", "#ffd23a", "#3aa7f0", "#5fcf3a"]
    for i in range(8):
        a0, a1 = math.radians(i * 45 - 90), math.radians(i * 45 - 45)
        r = 3.0 * u
        out.append(path("M%s %s L%s %s A%s %s 0 0 1 %s %s Z" % (
            fmt(cx), fmt(cy), fmt(cx + r * math.cos(a0)), fmt(cy + r * math.sin(a0)), fmt(r), fmt(r),
            fmt(cx + r * math.cos(a1)), fmt(cy + r * math.sin(a1))), fill=cols[i % 4]))
    out.append(circle(cx, cy, 0.8 * u, fill="#ffffff", stroke=INK, stroke_width=fmt(s * 0.04)))
    return "".join(out)


def coin(svg, cx, cy, r, mark="star"):
    """A gold coin seen face on."""
    sw = max(2, r * 0.12)
    parts = [
        circle(cx, cy, r - sw / 2, fill=svg.radial([(0, "#fff1a0"), (0.6, "#ffc928"), (1, "#e89a10")], 0.4, 0.35, 0.75),
               stroke=INK, stroke_width=sw),
        circle(cx, cy, r * 0.7, fill="none", stroke="#d98a0c", stroke_width=r * 0.1),
    ]
    if mark == "star":
        parts.append(path(rounded_star_path(cx, cy + r * 0.02, r * 0.5, r * 0.23), fill="#ffe36b", stroke="#cf7f08",
                          stroke_width=r * 0.07, stroke_linejoin="round"))
    parts.append(ellipse(cx - r * 0.3, cy - r * 0.42, r * 0.32, r * 0.16, fill="#ffffff", opacity=0.65,
                         transform="rotate(-30 %s %s)" % (fmt(cx - r * 0.3), fmt(cy - r * 0.42))))
    return "".join(parts)


# ---------------------------------------------------------------- organic shapes

def smooth_closed(points, tension=1.0):
    """Closed Catmull-Rom curve through the points, as cubic Beziers."""
    n = len(points)
    d = ["M%s %s" % (fmt(points[0][0]), fmt(points[0][1]))]
    for i in range(n):
        p0, p1, p2, p3 = points[i - 1], points[i], points[(i + 1) % n], points[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6 * tension, p1[1] + (p2[1] - p0[1]) / 6 * tension)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6 * tension, p2[1] - (p3[1] - p1[1]) / 6 * tension)
        d.append("C%s %s %s %s %s %s" % (fmt(c1[0]), fmt(c1[1]), fmt(c2[0]), fmt(c2[1]), fmt(p2[0]), fmt(p2[1])))
    return "".join(d) + "Z"


def smooth_open(points, tension=1.0):
    """Open Catmull-Rom curve through the points."""
    n = len(points)
    d = ["M%s %s" % (fmt(points[0][0]), fmt(points[0][1]))]
    for i in range(n - 1):
        p0 = points[i - 1] if i > 0 else points[i]
        p1, p2 = points[i], points[i + 1]
        p3 = points[i + 2] if i + 2 < n else points[i + 1]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6 * tension, p1[1] + (p2[1] - p0[1]) / 6 * tension)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6 * tension, p2[1] - (p3[1] - p1[1]) / 6 * tension)
        d.append("C%s %s %s %s %s %s" % (fmt(c1[0]), fmt(c1[1]), fmt(c2[0]), fmt(c2[1]), fmt(p2[0]), fmt(p2[1])))
    return "".join(d)


def blob(rng, cx, cy, rx, ry, n=9, jitter=0.18, rot=0.0):
    """A soft irregular closed shape around (cx, cy)."""
    pts_ = []
    for i in range(n):
        a = 2 * math.pi * i / n + rot
        k = 1 + rng.uniform(-jitter, jitter)
        pts_.append((cx + rx * k * math.cos(a), cy + ry * k * math.sin(a)))
    return smooth_closed(pts_)
