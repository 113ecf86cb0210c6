#!/usr/bin/env python3
"""A busy level at a near miss, as seen and as a deuteranope sees it (docs/).

Plays a level headless until two planes warn of each other, takes the picture, and makes its
deuteranopia simulation (Machado, Oliveira and Fernandes 2009, full severity, applied in linear
RGB by ImageMagick):

    near_miss_shot.py VANTARO ASSETS OUT_PREFIX [LEVEL] [SEED]

writes OUT_PREFIX.png and OUT_PREFIX-deuteranopia.png.
"""

import subprocess
import sys
import tempfile
import os

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from driver_session import Session  # noqa: E402

BUSY = 5  # planes on the screen at the moment of the picture

DEUTERANOPIA = ("0.367322 0.860646 -0.227968 "
                "0.280085 0.672501 0.047413 "
                "-0.011820 0.042940 0.968881")


def main():
    vantaro, assets, out = sys.argv[1:4]
    level = sys.argv[4] if len(sys.argv) > 4 else "100"
    first = int(sys.argv[5]) if len(sys.argv) > 5 else 1
    for seed in range(first, first + 40):
        if shoot(vantaro, assets, out, level, str(seed)):
            break
    else:
        raise SystemExit("no near miss came")
    subprocess.run(["convert", out + ".png", "-colorspace", "RGB", "-color-matrix", DEUTERANOPIA, "-colorspace",
                    "sRGB", out + "-deuteranopia.png"], check=True)
    print("wrote %s.png and %s-deuteranopia.png" % (out, out))


def shoot(vantaro, assets, out, level, seed):
    """True when the run met a near miss (pictured) before any crash."""
    with tempfile.TemporaryDirectory() as data:
        g = Session(vantaro, assets, data, seed)
        send = g.send

        send("setpref isFirstLandingDone bool true")
        send("play %s" % level)
        send("wait 12")
        shot = False
        for _ in range(900):
            send("frames 1")
            if send("find text=FAILED")[0]["nodes"]:
                break
            dots = send("find image=DOT.png")[0]["nodes"]
            warned = [d for d in dots if d["shown"] and d["color"] == [255, 0, 0] and d["scale"][0] > 1]
            sprites = send("find type=Sprite")[0]["nodes"]
            on_screen = [n for n in sprites if (n["image"] or "").startswith("Use_Plane_") and n["scale"][0] > 0.5
                         and 0 < n["world"][0] < 640 and 0 < n["world"][1] < 1136]
            if len(warned) >= 2 and len(on_screen) >= BUSY:
                send("frames 3")
                if send("find text=FAILED")[0]["nodes"]:
                    break
                send("screenshot %s.png" % out)
                shot = True
                break
        g.close()
        return shot


if __name__ == "__main__":
    main()
