#!/usr/bin/env python3
"""On screens of another shape than the game area the field goes on in mirrored copies; where a
copy meets the field no line of clear colour may show. Takes offscreen pictures of a few levels on
a tall phone and on a tablet and looks for a row (tall) or a column (wide) that is dark across.

    field_edges.py VANTARO ASSETS
"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pngread  # noqa: E402

SCREENS = {"540x1170": "rows", "768x1024": "columns"}
LEVELS = [1, 45]


def dark(px):
    return max(px[0], px[1], px[2]) < 24


def dark_lines(path, axis):
    w, h, rows = pngread.read(path)
    found = []
    if axis == "rows":
        for y in range(h):
            row = rows[y]
            n = sum(1 for x in range(0, w, 4) if dark(row[x * 4:x * 4 + 3]))
            if n > 0.6 * (w / 4):
                found.append(y)
    else:
        for x in range(w):
            n = sum(1 for y in range(0, h, 4) if dark(rows[y][x * 4:x * 4 + 3]))
            if n > 0.6 * (h / 4):
                found.append(x)
    return found


def main():
    vantaro, assets = sys.argv[1], sys.argv[2]
    failed = False
    with tempfile.TemporaryDirectory() as tmp:
        for screen, axis in SCREENS.items():
            script = os.path.join(tmp, "s.vts")
            with open(script, "w") as f:
                f.write("setpref isFirstLandingDone bool true\n")
                for lv in LEVELS:
                    f.write("play %d\nframes 2\nscreenshot %s/%s-%d.png\n" % (lv, tmp, screen, lv))
            subprocess.run([vantaro, "--headless", "--data-dir", os.path.join(tmp, "data-" + screen), "--seed", "1",
                            "--epoch-ms", "1798000000000", "--screen", screen, "--assets", assets, "--script", script],
                           check=True, stdout=subprocess.DEVNULL)
            for lv in LEVELS:
                lines = dark_lines("%s/%s-%d.png" % (tmp, screen, lv), axis)
                print("%s level %d: %d dark %s%s" % (screen, lv, len(lines), axis, (" at %s" % lines[:6]) if lines else ""))
                failed |= bool(lines)
    if failed:
        print("FAIL: a seam shows where the field's copies meet it")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
