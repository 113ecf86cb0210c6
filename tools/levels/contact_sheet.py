#!/usr/bin/env python3
"""Draws every level of LevelInfo.plist small, on one picture (docs/levels.png).

    python3 tools/levels/contact_sheet.py [--plist FILE] [--out docs/levels.png] [--svg FILE]

Needs rsvg-convert (librsvg2-bin) for the PNG; --svg alone writes just the drawing.
"""
import argparse
import os
import subprocess
import sys
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from levelgen import catalogue as cat  # noqa: E402
from levelgen import geometry as geo  # noqa: E402
from levelgen import model, plist_in  # noqa: E402

REPO = os.path.dirname(os.path.dirname(HERE))
SCALE = 0.2
COLUMNS = 10
CELL_W = 640 * SCALE
CELL_H = 1136 * SCALE
PAD = 10
CAPTION = 16
HEADER = 126

BG_COLOURS = {1: "#86c96f", 2: "#e7cb8a", 3: "#eef3f8", 4: "#4fa6d9", 5: "#b2b4b8",
              6: "#d59a52", 7: "#7f9d6b", 8: "#3f80b8", 9: "#f2de9f", 10: "#b3a4dc"}
BG_NAMES = {1: "meadow", 2: "desert", 3: "snow", 4: "islands", 5: "city", 6: "autumn",
            7: "mountain", 8: "harbour", 9: "beach", 10: "lavender"}
SLOT_COLOURS = {1: "rgb(0,180,202)", 2: "rgb(255,206,67)", 3: "rgb(252,0,39)"}
OBJECT_STYLE = {  # short label, fill
    "Obj_Tree_1.png": ("T1", "#2f7d32"), "Obj_Tree_2.png": ("T2", "#3f9142"),
    "Obj_Pine.png": ("Pi", "#1f5e3a"), "Obj_Pine_Snow.png": ("PS", "#5f8f7a"),
    "Obj_Palm.png": ("Pa", "#4caf50"), "Obj_Bush.png": ("Bu", "#689f38"),
    "Obj_Rock.png": ("Ro", "#8d8d8d"), "Obj_Cactus.png": ("Ca", "#558b2f"),
    "Obj_Flowers.png": ("Fl", "#e57fb0"), "Obj_Haystack.png": ("Ha", "#d4b24c"),
    "Obj_House_1.png": ("H1", "#c0504d"), "Obj_House_2.png": ("H2", "#a0403d"),
    "Obj_Building.png": ("Bd", "#6d7b8d"), "Obj_Hangar.png": ("Hg", "#9e9e9e"),
    "Obj_Tower.png": ("Tw", "#eeeeee"), "Obj_Fuel_Tank.png": ("FT", "#f0f0f0"),
    "Obj_Truck.png": ("Tk", "#ffb300"), "Obj_Boat_1.png": ("B1", "#ffffff"),
    "Obj_Boat_2.png": ("B2", "#fafafa"), "Obj_Snowman.png": ("Sn", "#ffffff"),
    "Obj_Lighthouse.png": ("Lh", "#e53935"), "Obj_Windsock.png": ("Ws", "#ff7043"),
}


def _pts(poly, ox, oy):
    return " ".join("%.1f,%.1f" % (ox + x * SCALE, oy + (1136 - y) * SCALE) for x, y in poly)


def _xy(p, ox, oy):
    return ox + p[0] * SCALE, oy + (1136 - p[1]) * SCALE


def draw_level(lv, ox, oy):
    bg = lv.background
    out = ['<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="%s"/>'
           % (ox, oy, CELL_W, CELL_H, BG_COLOURS.get(bg, "#cccccc"))]
    for z in cat.HUD_ZONES:
        out.append('<polygon points="%s" fill="#000" fill-opacity="0.12"/>' % _pts(_box(z), ox, oy))
    fx0, fy0, fx1, fy1 = cat.FIELD
    out.append('<polygon points="%s" fill="none" stroke="#fff" stroke-width="0.8" stroke-dasharray="3,2"/>'
               % _pts(_box((fx0, fy0, min(fx1, 640.0), fy1)), ox, oy))
    for o in lv.objects:
        if o.name not in cat.OBJECTS:
            continue
        label, fill = OBJECT_STYLE.get(o.name, ("?", "#ff00ff"))
        out.append('<polygon points="%s" fill="%s" stroke="#222" stroke-width="0.4"/>'
                   % (_pts(model.object_poly(o), ox, oy), fill))
        x, y = _xy((o.x, o.y), ox, oy)
        out.append('<text x="%.1f" y="%.1f" font-size="5.5" text-anchor="middle" fill="#111">%s</text>'
                   % (x, y + 2, label))
    for rw, h in zip(lv.runways, lv.hints):
        colour = SLOT_COLOURS.get(rw.slot, "#fff")
        out.append('<polygon points="%s" fill="#4a4a4a" stroke="%s" stroke-width="1"/>'
                   % (_pts(model.runway_poly(rw, bg), ox, oy), colour))
        dots = model.runway_dots(rw, bg)
        for p in dots[1:]:
            x, y = _xy(p, ox, oy)
            out.append('<circle cx="%.1f" cy="%.1f" r="1.3" fill="%s"/>' % (x, y, colour))
        x, y = _xy(dots[0], ox, oy)
        out.append('<circle cx="%.1f" cy="%.1f" r="2.6" fill="%s" stroke="#fff" stroke-width="0.8"/>'
                   % (x, y, colour))
        out.append('<polygon points="%s" fill="%s" fill-opacity="0.25"/>'
                   % (_pts(model.hint_sweep(h, bg), ox, oy), colour))
        out.append('<polygon points="%s" fill="none" stroke="%s" stroke-width="0.8"/>'
                   % (_pts(model.hint_poly_at(h.bx, h.by, h.rotation, bg), ox, oy), colour))
        if rw.slot == 2:
            # The helipad's marker: a blinking ring with an H.
            x, y = _xy((h.ax, h.ay), ox, oy)
            out.append('<text x="%.1f" y="%.1f" font-size="8" font-weight="bold" text-anchor="middle" '
                       'fill="#222">H</text>' % (x, y + 3))
        else:
            # The arrow as the art draws it: pointing down its image, turned by the hint's rotation.
            side = model.hint_side(bg) * 0.35
            tip = geo.rotate(0.0, -side, h.rotation)
            ax, ay = _xy((h.ax - tip[0], h.ay - tip[1]), ox, oy)
            bx, by = _xy((h.ax + tip[0], h.ay + tip[1]), ox, oy)
            out.append('<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="%s" stroke-width="1.2" '
                       'marker-end="url(#arrow)"/>' % (ax, ay, bx, by, colour))
    caption = "%d  %s  %dr  %dp" % (lv.number, BG_NAMES.get(bg, "bg %d" % bg), len(lv.runways), lv.plane_total)
    out.append('<text x="%.1f" y="%.1f" font-size="10" fill="#222">%s</text>'
               % (ox, oy + CELL_H + 11, escape(caption)))
    return out


def _box(z):
    x0, y0, x1, y1 = z
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def legend(width):
    out = ['<text x="%d" y="24" font-size="18" font-weight="bold" fill="#222">Vantaro airfields: '
           'every level of LevelInfo.plist</text>' % PAD,
           '<text x="%d" y="40" font-size="10" fill="#333">Dark strips: runways (outline = slot colour: '
           '1 cyan, 2 yellow helipad, 3 red); big dot = target, small dots = approach. Tinted squares: hints '
           '(swept area, B outlined, arrow = where it points, H = helipad marker).</text>' % PAD,
           '<text x="%d" y="53" font-size="10" fill="#333">Dashed: field rectangle; grey: HUD. '
           'Caption: level, background, runways (r), planes to land (p).</text>' % PAD]
    x, y = PAD, 66
    for name, (label, fill) in OBJECT_STYLE.items():
        text = "%s %s" % (label, name[4:-4])
        out.append('<rect x="%d" y="%d" width="14" height="10" fill="%s" stroke="#222" stroke-width="0.4"/>'
                   % (x, y, fill))
        out.append('<text x="%d" y="%d" font-size="9" fill="#222">%s</text>' % (x + 18, y + 8, escape(text)))
        x += 125
        if x + 125 > width:
            x, y = PAD, y + 16
    return out


def sheet(levels):
    rows = (len(levels) + COLUMNS - 1) // COLUMNS
    width = int(PAD + COLUMNS * (CELL_W + PAD))
    height = int(HEADER + rows * (CELL_H + CAPTION + PAD) + PAD)
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
           'font-family="DejaVu Sans, sans-serif">' % (width, height),
           '<defs><marker id="arrow" viewBox="0 0 6 6" refX="5" refY="3" markerWidth="4" markerHeight="4" '
           'orient="auto"><path d="M0,0 L6,3 L0,6 z" fill="#222"/></marker></defs>',
           '<rect width="100%" height="100%" fill="#fafafa"/>']
    out += legend(width)
    for i, lv in enumerate(levels):
        ox = PAD + (i % COLUMNS) * (CELL_W + PAD)
        oy = HEADER + (i // COLUMNS) * (CELL_H + CAPTION + PAD)
        out += draw_level(lv, ox, oy)
    out.append("</svg>")
    return "\n".join(out) + "\n"


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--plist", default=os.path.join(REPO, "assets", "data", "LevelInfo.plist"))
    ap.add_argument("--out", default=os.path.join(REPO, "docs", "levels.png"))
    ap.add_argument("--svg", help="also (or, with --no-png, only) write the SVG here")
    ap.add_argument("--no-png", action="store_true")
    args = ap.parse_args(argv)
    svg = sheet(plist_in.load(args.plist))
    if args.svg:
        with open(args.svg, "w", encoding="utf-8") as f:
            f.write(svg)
    if args.no_png:
        return 0
    try:
        subprocess.run(["rsvg-convert", "--format", "png", "--output", args.out, "/dev/stdin"],
                       input=svg.encode("utf-8"), check=True)
    except FileNotFoundError:
        print("contact_sheet: rsvg-convert not found (package librsvg2-bin)", file=sys.stderr)
        return 1
    except subprocess.CalledProcessError as e:
        print("contact_sheet: rsvg-convert failed (%s)" % e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
