#!/usr/bin/env python3
"""The README's pictures, taken from the headless game as a player sees it:

    readme_shots.py VANTARO ASSETS DOCS_DIR

docs/screens-main.png (the main screen), docs/play_in_progress.png (level 30 with planes coming
in and a line drawn to a runway), docs/screens-level-map.png (the route with levels 1 to 8 done).
"""

import math
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from driver_session import Session  # noqa: E402

SLOT = {(0, 180, 202): 1, (255, 206, 67): 2, (252, 0, 39): 3}


def play_shot(vantaro, assets, out, seed):
    with tempfile.TemporaryDirectory() as data:
        g = Session(vantaro, assets, data, seed)
        g.send("setpref isFirstLandingDone bool true")
        g.send("play 30")
        g.send("wait 13")
        planes = [n for n in g.nodes("find type=Sprite") if (n["image"] or "").startswith("Use_Plane_")
                  and n["scale"][0] > 0.5 and 120 < n["world"][0] < 520 and 200 < n["world"][1] < 900]
        targets = {SLOT.get(tuple(n["color"])): n for n in g.nodes("find tag=5000") if n["image"] == "DOT.png"}
        if g.nodes("find text=FAILED") or not planes:
            g.close()
            return False
        # The plane farthest from its runway: the longest line.
        far = [(math.dist(q["world"], targets[q["tag"]]["world"]), q) for q in planes if q["tag"] in targets]
        if not far or len(planes) < 3:
            g.close()
            return False
        p = max(far, key=lambda d: d[0])[1]
        t = targets[p["tag"]]
        # A line from the plane two thirds of the way to its runway, the finger still down.
        (px, py), (tx, ty) = p["world"], t["world"]
        g.send("down %.1f %.1f" % (px, py))
        steps = 24
        for i in range(1, steps + 1):
            f = 0.7 * i / steps
            g.send("frames 1")
            g.send("move %.1f %.1f" % (px + (tx - px) * f, py + (ty - py) * f))
        g.send("frames 4")
        ok = not g.nodes("find text=FAILED")
        if ok:
            g.send("screenshot " + out)
        g.close()
        return ok


def main():
    vantaro, assets, docs = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as data:
        g = Session(vantaro, assets, data, 1)
        g.send("setpref isFirstLandingDone bool true")
        g.send("goto Main_Scrren")
        g.send("wait 2.5")
        g.send("screenshot " + os.path.join(docs, "screens-main.png"))
        g.send("set Which_Level 9")
        g.send("goto Level_Map")
        g.send("wait 0.4")
        g.send("screenshot " + os.path.join(docs, "screens-level-map.png"))
        g.close()
    for seed in range(1, 30):
        if play_shot(vantaro, assets, os.path.join(docs, "play_in_progress.png"), seed):
            print("play picture from seed", seed)
            break
    else:
        raise SystemExit("no play picture")


if __name__ == "__main__":
    main()
