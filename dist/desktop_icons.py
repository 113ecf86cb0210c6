#!/usr/bin/env python3
"""The desktop game's icons, drawn from the same picture as the browser build's home-screen icon.

    desktop_icons.py --src <repo>/assets --out <build>/icons --id com.lumetra.vantaro

Writes hicolor/<n>x<n>/apps/<id>.png for the sizes desktops ask for, hicolor/scalable/apps/<id>.svg,
and WindowIcon.cpp: the 128-pixel picture as bytes the program sets as its window's icon (so the
window has it wherever the program runs from).
"""

import argparse
import os
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "assets"))
import web_icons  # noqa: E402

SIZES = (16, 24, 32, 48, 64, 128, 256, 512)
WINDOW_SIZE = 128


def render(svg_path, px, out):
    r = subprocess.run(["rsvg-convert", "-w", str(px), "-h", str(px), svg_path, "-o", out + ".part"],
                       capture_output=True, text=True, check=False)
    if r.returncode != 0 or r.stderr.strip():
        raise SystemExit("desktop_icons: %s: %s" % (out, r.stderr.strip() or "exit status %d" % r.returncode))
    os.replace(out + ".part", out)


def write_if_changed(path, data):
    mode = "wb" if isinstance(data, bytes) else "w"
    try:
        with open(path, "rb" if mode == "wb" else "r") as f:
            if f.read() == data:
                return
    except OSError:
        pass
    with open(path, mode) as f:
        f.write(data)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--src", required=True, help="the repo's assets/ folder")
    ap.add_argument("--out", required=True, help="folder for the icons")
    ap.add_argument("--id", required=True, help="the application's id: the icons' file name")
    a = ap.parse_args()
    svg = web_icons.icon_svg(os.path.join(os.path.abspath(a.src), "art", "gen"), False)
    scalable = os.path.join(a.out, "hicolor", "scalable", "apps")
    os.makedirs(scalable, exist_ok=True)
    svg_path = os.path.join(scalable, a.id + ".svg")
    write_if_changed(svg_path, svg)
    for px in SIZES:
        folder = os.path.join(a.out, "hicolor", "%dx%d" % (px, px), "apps")
        os.makedirs(folder, exist_ok=True)
        render(svg_path, px, os.path.join(folder, a.id + ".png"))
    with open(os.path.join(a.out, "hicolor", "%dx%d" % (WINDOW_SIZE, WINDOW_SIZE), "apps", a.id + ".png"), "rb") as f:
        png = f.read()
    rows = [", ".join("0x%02x" % b for b in png[i:i + 16]) for i in range(0, len(png), 16)]
    write_if_changed(os.path.join(a.out, "WindowIcon.cpp"),
                     "// Made by dist/desktop_icons.py: the window's icon, a %d-pixel PNG.\n"
                     "#include <cstddef>\n\n"
                     "extern const unsigned char kWindowIcon[] = {\n    %s};\n"
                     "extern const size_t kWindowIconSize = sizeof kWindowIcon;\n"
                     % (WINDOW_SIZE, ",\n    ".join(rows)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
