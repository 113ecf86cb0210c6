#!/usr/bin/env python3
"""Arrival markers on two busy levels, sampled every half second through the driver: every plane
still to come in (moving, wholly outside the screen) shows its marker, no two shown markers
cover one another, and none covers the level's name, the counter, the coins, the pause button or
the fast-forward button.

    markers_never_overlap.py VANTARO ASSETS RUN_DIR

Levels 9 (thirty planes on three runways) and 2 (twelve planes, three runways) of the fixture
file, left to themselves, so planes pile up at the edges as they come in and fly out again.
"""

import json
import os
import subprocess
import sys

LEVELS = (9, 2)
SAMPLES = 60  # half a second apart
SCREEN = (0.0, 0.0, 640.0, 1136.0)
# The fast-forward button's place (game/shell/Layout.h), in case the HUD does not show one.
FAST_FORWARD = (7.0, 947.0, 86.0, 86.0)


def overlap(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def outside(b):
    return not overlap(b, SCREEN)


def run(vantaro, assets, run_dir, level):
    data = os.path.join(run_dir, "data-%d" % level)
    os.makedirs(data, exist_ok=True)
    script = ["frames 360", "play %d" % level]
    for _ in range(SAMPLES):
        script += ["frames 30", "dump"]
    script.append("quit")
    out = subprocess.run([vantaro, "--headless", "--data-dir", data, "--seed", "1", "--epoch-ms", "1798000000000",
                          "--screen", "640x1136", "--assets", assets, "--script", "-"],
                         input="\n".join(script) + "\n", stdout=subprocess.PIPE, text=True, check=True)
    dumps = [json.loads(line) for line in out.stdout.splitlines() if line.startswith("{")]
    return [d for d in dumps if "nodes" in d]


def check(level, dumps):
    faults, seen_markers, most = [], 0, 0
    before = {}
    for k, d in enumerate(dumps):
        nodes = d["nodes"]
        markers = [n for n in nodes if n["name"] == "Arrival_Marker" and n["shown"]]
        seen_markers += len(markers)
        most = max(most, len(markers))
        t = "level %d at %.1f s" % (level, d["t"])
        for i in range(len(markers)):
            for j in range(i + 1, len(markers)):
                if overlap(markers[i]["bbox"], markers[j]["bbox"]):
                    faults.append("%s: markers at %s and %s overlap" % (t, markers[i]["bbox"], markers[j]["bbox"]))
        hud = [n for n in nodes if n["shown"] and (
            n.get("image") in ("PAUSE_BUTTON.png", "COIN.png") or n["name"] == "Fast_Forward" or
            n["type"] == "Label" and ((n.get("text") or "").startswith("AIRPORT") or " / " in (n.get("text") or "")))]
        boxes = [n["bbox"] for n in hud]
        if not any(n["name"] == "Fast_Forward" for n in hud):
            boxes.append(list(FAST_FORWARD))
        for m in markers:
            for b in boxes:
                if overlap(m["bbox"], b):
                    faults.append("%s: a marker at %s covers the HUD at %s" % (t, m["bbox"], b))
        # Planes still to come in: wholly outside the screen now and half a second ago, and moving.
        planes = {n["id"]: n for n in nodes if n["type"] == "Sprite" and (n.get("image") or "").startswith("Use_Plane_")
                  and "Sadow" not in n["image"] and n["shown"]}
        moved = [p for i, p in planes.items() if i in before and before[i]["world"] != p["world"]]
        coming = [p for p in moved if outside(p["bbox"]) and outside(before[p["id"]]["bbox"])]
        # At most one marker a plane outside the screen that moves or has just been made (planes
        # past the level's total wait outside, still, and never come).
        could = [p for i, p in planes.items() if outside(p["bbox"]) and (i not in before or p in moved)]
        # A crash freezes the field: nothing moves, and the counts no longer say anything.
        if moved and not len(coming) <= len(markers) <= len(could):
            faults.append("%s: %d planes still to come (%d at most), %d markers shown"
                          % (t, len(coming), len(could), len(markers)))
        before = planes
    if most < 3:
        faults.append("level %d: never more than %d markers at once: not a busy edge" % (level, most))
    return faults, seen_markers


def main():
    vantaro, assets, run_dir = sys.argv[1:4]
    os.makedirs(run_dir, exist_ok=True)
    faults = []
    for level in LEVELS:
        dumps = run(vantaro, assets, run_dir, level)
        if len(dumps) != SAMPLES:
            faults.append("level %d: %d samples, not %d" % (level, len(dumps), SAMPLES))
        f, n = check(level, dumps)
        print("level %d: %d markers seen over %d samples" % (level, n, len(dumps)))
        faults += f
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
