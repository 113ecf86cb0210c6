#!/usr/bin/env python3
"""The home-screen icons of the browser build, drawn from the game's own art generators.

    web_icons.py --src <repo>/assets --out <site>/icons

Writes icon-192.png and icon-512.png (the plane over the airfield, to the edges) and
maskable-192.png and maskable-512.png (the same picture with the plane inside the middle
circle that every launcher's mask keeps: 80 % of the side).
"""

import argparse
import os
import subprocess
import sys

sys.dont_write_bytecode = True

SIDE = 512


def icon_svg(gen_dir, maskable):
    sys.path.insert(0, gen_dir)
    try:
        from svgkit import Svg, group, rect, fmt  # noqa: E402 (the generators' own kit)
        from planes import model_markup
    finally:
        sys.path.remove(gen_dir)
    s = Svg(SIDE, SIDE)
    # sky over a runway seen from above, as on the splash and the main screen
    s.add(rect(0, 0, SIDE, SIDE, 0, fill=s.vgrad("#3fb8ff", "#bdeeff")))
    s.add(group([rect(-200, 196, 912, 120, 0, fill="#c3ccd4"),
                 rect(-200, 212, 912, 88, 0, fill="#505963"),
                 *[rect(x, 251, 34, 10, 5, fill="#ffffff", opacity=0.9) for x in range(-190, 720, 70)]],
                transform="rotate(-35 256 256)"))
    # the plane models are drawn in a box of 100 units around their middle
    k = 2.9 if maskable else 4.0
    s.add(group(model_markup(s, 1), transform="translate(256 262) rotate(55) scale(%s)" % fmt(k),
                filter=s.shadow(6, 12, 6, 0.35)))
    return s.render()


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--src", required=True, help="the repo's assets/ folder")
    ap.add_argument("--out", required=True, help="folder for the icons")
    a = ap.parse_args()
    os.makedirs(a.out, exist_ok=True)
    gen_dir = os.path.join(os.path.abspath(a.src), "art", "gen")
    for kind, maskable in (("icon", False), ("maskable", True)):
        svg_path = os.path.join(a.out, kind + ".svg")
        with open(svg_path, "w", encoding="utf-8") as f:
            f.write(icon_svg(gen_dir, maskable))
        for px in (192, 512):
            out = os.path.join(a.out, "%s-%d.png" % (kind, px))
            r = subprocess.run(["rsvg-convert", "-w", str(px), "-h", str(px), svg_path, "-o", out + ".part"],
                               capture_output=True, text=True, check=False)
            if r.returncode != 0 or r.stderr.strip():
                print("web_icons: %s: %s" % (out, r.stderr.strip() or "exit status %d" % r.returncode), file=sys.stderr)
                return 1
            os.replace(out + ".part", out)
        os.remove(svg_path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
