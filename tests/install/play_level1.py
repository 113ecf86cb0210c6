#!/usr/bin/env python3
"""Plays level 1 with the given vantaro headless on its default data folder and assets, as a player
would: each plane that has come onto the field gets a line to its runway's target. Exits 0 once
the level is won (the store holds level 2), 1 otherwise.

    play_level1.py VANTARO
"""

import json
import math
import subprocess
import sys

LIMIT_FRAMES = 60 * 240


class Game:
    def __init__(self, vantaro):
        self.p = subprocess.Popen([vantaro, "--headless", "--seed", "1", "--screen", "640x1136", "--script", "-"],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)

    def send(self, line):
        self.p.stdin.write(line + "\necho sync\n")
        self.p.stdin.flush()
        out = []
        while True:
            got = self.p.stdout.readline()
            if not got:
                raise SystemExit("vantaro ended after: " + line)
            j = json.loads(got)
            if j.get("echo") == "sync":
                return out
            out.append(j)

    def field(self):
        nodes = self.send("dump")[0]["nodes"]
        layer = next(n for n in nodes if n["class"] == "Play_area")
        game = next(n for n in nodes if n["parent"] == layer["id"] and n["type"] == "Layer")
        planes = [n for n in nodes if n["parent"] == game["id"] and (n["image"] or "").startswith("Use_Plane_")]
        targets = [n for n in nodes if n["parent"] == game["id"] and n["tag"] == 5000 and n["image"] == "DOT.png"]
        return planes, targets

    def draw(self, start, end, beyond=90, step=15):
        (px, py), (ex, ey) = start, end
        length = math.hypot(ex - px, ey - py)
        ux, uy = (ex - px) / length, (ey - py) / length
        total = length + beyond
        steps = max(4, int(total / step))
        lines = ["down %.1f %.1f" % (px, py)]
        for i in range(1, steps + 1):
            d = total * i / steps
            lines += ["frames 1", "move %.1f %.1f" % (px + ux * d, py + uy * d)]
        lines += ["frames 1", "up %.1f %.1f" % (px + ux * total, py + uy * total)]
        self.send("\n".join(lines))

    def level(self):
        prefs = self.send("prefs")[0]
        return prefs.get("Level_Number", {}).get("value", 1)


def free(plane):
    # on the field, full size, not yet given a line (a line greys it)
    x, y = plane["world"]
    return 90 < x < 550 and 200 < y < 960 and plane["scale"][0] > 0.9 and plane["color"] == [255, 255, 255] \
        and plane["name"] != "First"


def main():
    g = Game(sys.argv[1])
    g.send("play 1")
    frames = 0
    while frames < LIMIT_FRAMES:
        planes, targets = g.field()
        ready = [p for p in planes if free(p)]
        if ready and targets:
            g.draw(ready[0]["world"], targets[0]["world"])
            continue
        g.send("frames 10")
        frames += 10
        if frames % 300 == 0 and g.level() >= 2:
            break
    g.send("wait 2")
    won = g.level() >= 2
    print("level 1 %s after %.0f s" % ("won" if won else "not won", frames / 60))
    g.p.stdin.close()
    g.p.wait(timeout=60)
    return 0 if won else 1


if __name__ == "__main__":
    sys.exit(main())
