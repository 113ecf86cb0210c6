#!/usr/bin/env python3
"""Lays every image of a built asset root out on one labelled sheet.

    contact_sheet.py <build>/assets docs/contact-sheet.png [--only GLOB] [--cell 150] [--cols 12] [--scale 1]

Each image is shown inside its cell at the largest size that fits (never enlarged), over a
checkerboard so transparency shows, with its file name and pixel size below. The sheet is an
SVG with the PNGs embedded, rendered by rsvg-convert; only the standard library is needed.
Images packed on atlas pages (images/atlas.json) are shown cut from their page, as the game
draws them (a rectangle trimmed of its transparent margin back at its place in the original's
size), so the sheet also shows what packing did to each.
"""

import argparse
import base64
import fnmatch
import json
import os
import struct
import subprocess
import sys
import tempfile


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("%s is not a PNG" % path)
    return struct.unpack(">II", head[16:24])


def esc(s):
    return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def group_key(name):
    """Sorts families together: Use_Plane_10 after Use_Plane_9."""
    import re
    return [int(t) if t.isdigit() else t.lower() for t in re.split(r"(\d+)", name)]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("asset_root")
    ap.add_argument("output")
    ap.add_argument("--only", default="*.png", help="comma-separated globs of image names to include")
    ap.add_argument("--cell", type=int, default=150, help="cell size in pixels")
    ap.add_argument("--cols", type=int, default=12)
    a = ap.parse_args()

    img_dir = os.path.join(a.asset_root, "images")
    globs = a.only.split(",")
    # name -> (page index, x, y, w, h, ox, oy, W, H) for packed images
    packed, pages = {}, []
    try:
        with open(os.path.join(img_dir, "atlas.json"), encoding="utf-8") as f:
            for page in json.load(f)["pages"]:
                for n, r in page["images"].items():
                    packed[n] = (len(pages), *r) if len(r) == 8 else (len(pages), *r, 0, 0, r[2], r[3])
                pages.append((os.path.join(a.asset_root, page["file"]), page["size"]))
    except OSError:
        pass
    files = [n for n in os.listdir(img_dir) if n.endswith(".png")]
    names = sorted((n for n in set(files) | set(packed) if any(fnmatch.fnmatch(n, g) for g in globs)), key=group_key)
    if not names:
        print("contact sheet: no images match", file=sys.stderr)
        return 1
    cell, label_h, pad = a.cell, 30, 8
    cols = min(a.cols, len(names))
    rows = (len(names) + cols - 1) // cols
    w = cols * cell + pad
    h = rows * (cell + label_h) + pad + 50
    parts = [
        '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
        'width="%d" height="%d">' % (w, h),
        '<defs><pattern id="chk" width="16" height="16" patternUnits="userSpaceOnUse">'
        '<rect width="16" height="16" fill="#d9dde2"/><rect width="8" height="8" fill="#f4f6f8"/>'
        '<rect x="8" y="8" width="8" height="8" fill="#f4f6f8"/></pattern></defs>',
        '<rect width="100%" height="100%" fill="#2b2f36"/>',
        '<text x="%d" y="34" font-family="DejaVu Sans" font-weight="bold" font-size="24" fill="#ffffff">'
        'Vantaro art: %d images</text>' % (pad, len(names)),
    ]
    used_pages = sorted({packed[n][0] for n in names if n in packed})
    if used_pages:
        parts.append("<defs>")
        for p in used_pages:
            path, (pw, ph) = pages[p]
            with open(path, "rb") as f:
                data = base64.b64encode(f.read()).decode()
            parts.append('<image id="page%d" width="%d" height="%d" xlink:href="data:image/png;base64,%s"/>'
                         % (p, pw, ph, data))
        parts.append("</defs>")
    for i, name in enumerate(names):
        full = os.path.join(img_dir, name)
        iw, ih = packed[name][7:9] if name in packed else png_size(full)
        cx = pad + (i % cols) * cell
        cy = 50 + pad + (i // cols) * (cell + label_h)
        box = cell - pad
        k = min(1.0, box / iw, box / ih)
        dw, dh = iw * k, ih * k
        parts.append('<rect x="%d" y="%d" width="%d" height="%d" fill="url(#chk)" rx="6"/>' % (cx, cy, box, box))
        if name in packed:
            p, rx, ry, rw, rh, ox, oy = packed[name][:7]
            parts.append('<svg x="%.1f" y="%.1f" width="%.1f" height="%.1f" viewBox="0 0 %d %d" '
                         'preserveAspectRatio="none"><svg x="%d" y="%d" width="%d" height="%d" '
                         'viewBox="%d %d %d %d"><use xlink:href="#page%d"/></svg></svg>'
                         % (cx + (box - dw) / 2, cy + (box - dh) / 2, dw, dh, iw, ih, ox, oy, rw, rh,
                            rx, ry, rw, rh, p))
        else:
            with open(full, "rb") as f:
                data = base64.b64encode(f.read()).decode()
            parts.append('<image x="%.1f" y="%.1f" width="%.1f" height="%.1f" xlink:href="data:image/png;base64,%s"/>'
                         % (cx + (box - dw) / 2, cy + (box - dh) / 2, dw, dh, data))
        label = name[:-4]
        size = 11 if len(label) <= 22 else max(7, 11 * 22 / len(label))
        parts.append('<text x="%.1f" y="%d" font-family="DejaVu Sans" font-size="%.1f" fill="#ffffff" '
                     'text-anchor="middle">%s</text>' % (cx + box / 2, cy + box + 13, size, esc(label)))
        parts.append('<text x="%.1f" y="%d" font-family="DejaVu Sans" font-size="9" fill="#9aa4b0" '
                     'text-anchor="middle">%d x %d</text>' % (cx + box / 2, cy + box + 25, iw, ih))
    parts.append("</svg>")
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as f:
        f.write("\n".join(parts))
        svg = f.name
    try:
        r = subprocess.run(["rsvg-convert", svg, "-o", a.output], capture_output=True, text=True)
    finally:
        os.remove(svg)
    if r.returncode != 0 or r.stderr.strip():
        print("contact sheet: rsvg-convert: %s" % r.stderr.strip(), file=sys.stderr)
        return 1
    print("contact sheet: %d images -> %s" % (len(names), a.output))
    return 0


if __name__ == "__main__":
    sys.exit(main())
