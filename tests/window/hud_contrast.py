#!/usr/bin/env python3
"""A cloud drifting under the play area's counter leaves the counter's text readable, and so does
the lightest ground (the snowfield of level 61).

Plays level 1 headless (the offscreen renderer, no display) until a cloud covers the counter,
takes the picture and measures it: the ground around the counter must be light (the cloud is
really there), and the counter's box must hold both light text and a dark rim, their contrast
ratio (as the web's accessibility guidelines measure it) at least 4.5.

    hud_contrast.py VANTARO ASSETS [OUT.png]
"""

import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools"))
import pngread  # noqa: E402
from driver_session import Session  # noqa: E402

W, H = 640, 1136
NEEDED = 4.5


def luminance(px):
    def lin(c):
        c /= 255.0
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (lin(c) for c in px[:3])
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def pixels(rows, box):
    x, y, w, h = box
    out = []
    for py in range(max(0, int(H - (y + h))), min(H, int(H - y) + 1)):
        row = rows[py]
        for px in range(max(0, int(x)), min(W, int(x + w) + 1)):
            out.append(luminance(row[px * 4:px * 4 + 3]))
    return sorted(out)


def ring(box, gap, width):
    """The four bands around a box, `gap` to `gap + width` outside it."""
    x, y, w, h = box
    g, t = gap, width
    return [(x - g - t, y - g - t, w + 2 * (g + t), t), (x - g - t, y + h + g, w + 2 * (g + t), t),
            (x - g - t, y - g, t, h + 2 * g), (x + w + g, y - g, t, h + 2 * g)]


def covered(cloud, box):
    cx, cy, cw, ch = cloud
    x, y, w, h = box
    # The cloud's solid middle (its picture has soft edges) over the whole counter.
    return cx + 0.2 * cw <= x and x + w <= cx + 0.8 * cw and cy + 0.25 * ch <= y and y + h <= cy + 0.75 * ch


def measure(rows, box):
    """(ground around the box, contrast of the box's light text against its darkest pixels)."""
    around = sorted(sum((pixels(rows, b) for b in ring(box, 10, 6)), []))
    inside = pixels(rows, box)
    light, dark = inside[int(len(inside) * 0.97)], inside[int(len(inside) * 0.03)]
    return around[len(around) // 2], light, dark, (light + 0.05) / (dark + 0.05)


def snowfield(vantaro, assets, tmp):
    g = Session(vantaro, assets, os.path.join(tmp, "snow"), 1, "%dx%d" % (W, H))
    g.send("play 61")
    g.send("frames 2")
    labels = g.send("find type=Label")[0]["nodes"]
    counter = next(n for n in labels if " / " in (n["text"] or ""))
    shot = os.path.join(tmp, "snow.png")
    g.send("screenshot " + shot)
    g.close()
    _, _, rows = pngread.read(shot)
    ground, light, dark, ratio = measure(rows, counter["bbox"])
    print("snowfield: ground around the counter %.2f; text %.2f, darkest %.2f: contrast %.1f (needed %.1f)"
          % (ground, light, dark, ratio, NEEDED))
    return ratio >= NEEDED


def level(cloud, box):
    return cloud[1] + 0.25 * cloud[3] <= box[1] and box[1] + box[3] <= cloud[1] + 0.75 * cloud[3]


def main():
    vantaro, assets = sys.argv[1], sys.argv[2]
    keep = sys.argv[3] if len(sys.argv) > 3 else None
    with tempfile.TemporaryDirectory() as tmp:
        for seed in range(1, 60):
            g = Session(vantaro, assets, os.path.join(tmp, "data%d" % seed), seed, "%dx%d" % (W, H))
            g.send("play 1")
            frames, step = 0, 60
            while frames < 60 * 35:
                g.send("frames %d" % step)
                frames += step
                labels = g.send("find type=Label")[0]["nodes"]
                counter = next((n for n in labels if " / " in (n["text"] or "")), None)
                clouds = g.send("find tag=2121")[0]["nodes"]
                # Small steps only while a cloud at the counter's height drifts towards it.
                step = 5 if counter and any(level(c["bbox"], counter["bbox"]) for c in clouds) else 60
                if not counter or not any(covered(c["bbox"], counter["bbox"]) for c in clouds):
                    continue
                shot = os.path.join(tmp, "shot.png")
                g.send("screenshot " + shot)
                g.close()
                w, h, rows = pngread.read(shot)
                assert (w, h) == (W, H), (w, h)
                box = counter["bbox"]
                ground, light, dark, ratio = measure(rows, box)
                print("seed %d: counter %r at %s; ground around it %.2f; text %.2f, darkest %.2f: "
                      "contrast %.1f (needed %.1f)" % (seed, counter["text"], box, ground, light, dark, ratio, NEEDED))
                if keep:
                    import shutil
                    shutil.copy(shot, keep)
                if ground < 0.6:
                    print("FAIL: the ground around the counter is not light: no cloud under it")
                    return 1
                if ratio < NEEDED:
                    print("FAIL: the counter is not readable over the cloud")
                    return 1
                if not snowfield(vantaro, assets, tmp):
                    print("FAIL: the counter is not readable over the snowfield")
                    return 1
                return 0
            g.close()
    print("FAIL: no cloud came under the counter in any run")
    return 1


if __name__ == "__main__":
    sys.exit(main())
