#!/usr/bin/env python3
"""Records the play scenarios that steer planes: landing.vts, waves.vts, crash.vts, coin.vts, and the
lines drawn as players draw them (line_stops_on_target, line_through_target, line_slow,
line_used_up) and a pair crossing just beyond the right edge or on the screen (edge_pair,
edge_pair_on_screen).

Their coordinates follow from the fixture levels (tests/fixtures/levels) and seed 1. When a
change shifts the random draws, and with them where the planes fly, record them again:

    python3 tests/scenarios/play/record.py BUILD_DIR [NAME ...]   (default: all of them)

It plays `vantaro --headless --script -` as a player would (look, then drag from a plane to
where it should go), and writes each script with the checks it makes next to this file.
"""

import json
import math
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SLOT = {(0, 180, 202): 1, (255, 206, 67): 2, (252, 0, 39): 3}
ARGS = "#! args: --assets ../../../fixtures/levels/assets"


class Game:
    def __init__(self, build):
        assets = os.path.join(build, "tests", "fixtures", "levels", "assets")
        self.data = tempfile.TemporaryDirectory()
        self.p = subprocess.Popen(
            [os.path.join(build, "app", "vantaro"), "--headless", "--data-dir", self.data.name, "--seed", "1",
             "--epoch-ms", "1798000000000", "--screen", "640x1136", "--assets", assets, "--script", "-"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
        self.lines = []

    def send(self, line, record=True):
        """Runs one command (or several, one a line) and returns what they printed."""
        if record:
            self.lines.extend(line.split("\n"))
        self.p.stdin.write(line + "\n")
        self.p.stdin.write("echo sync\n")
        self.p.stdin.flush()
        out = []
        while True:
            got = self.p.stdout.readline()
            if not got:
                raise SystemExit("vantaro ended after: " + " / ".join(self.lines[-3:]))
            j = json.loads(got)
            if j.get("echo") == "sync":
                return out
            out.append(j)

    def note(self, text):
        self.lines.append("# " + text)

    def check(self, inspect, *expects):
        """Adds an inspection and its expects, after making sure they hold now."""
        # Sent together: an expect checks what the command right before it printed. A failed
        # expect ends the driver, and send() with it.
        self.send("\n".join([inspect] + ["expect " + e for e in expects]))

    def look_plane(self, image="Use_Plane_1.png"):
        """The first plane's position."""
        return self.send("find image=%s" % image, record=False)[0]["nodes"][0]["pos"]

    def look(self):
        return self.send("dump", record=False)[0]["nodes"]

    def field(self):
        nodes = self.look()
        layer = next(n for n in nodes if n["class"] == "Play_area")
        game = next(n for n in nodes if n["parent"] == layer["id"] and n["type"] == "Layer")
        planes = [n for n in nodes if n["parent"] == game["id"] and (n["image"] or "").startswith("Use_Plane_")]
        targets = {SLOT[tuple(n["color"])]: n for n in nodes
                   if n["parent"] == game["id"] and n["tag"] == 5000 and n["image"] == "DOT.png"}
        coins = [n for n in nodes if n["parent"] == game["id"] and n["tag"] == 2011]
        return planes, targets, coins

    def draw(self, start, end, beyond=0, step=15):
        """A line from start toward end (and `beyond` further), one move a frame."""
        px, py = start
        dx, dy = end[0] - px, end[1] - py
        length = math.hypot(dx, dy)
        ux, uy = dx / length, dy / length
        total = length + beyond
        steps = max(4, int(total / step))
        self.send("down %.1f %.1f" % (px, py))
        for i in range(1, steps + 1):
            d = total * i / steps
            self.send("frames 1")
            self.send("move %.1f %.1f" % (px + ux * d, py + uy * d))
        self.send("frames 1")
        self.send("up %.1f %.1f" % (px + ux * total, py + uy * total))

    def wait_until(self, ready, limit=60 * 60):
        """Runs frames until ready(planes, targets, coins) gives something; records the frames."""
        waited = 0
        while waited < limit:
            got = ready(*self.field())
            if got:
                if waited:
                    self.lines.append("frames %d" % waited)
                return got
            self.send("frames 1", record=False)
            waited += 1
        raise SystemExit("waited %d frames in vain" % limit)

    def write(self, name, header):
        path = os.path.join(HERE, name + ".vts")
        with open(path, "w") as f:
            f.write(ARGS + "\n")
            f.write("".join("# %s\n" % h for h in header))
            f.write("# Recorded by record.py: coordinates follow from the fixture levels and seed 1.\n")
            f.write("\n".join(self.lines) + "\n")
        print("wrote", path)


def inside(n, margin=0):
    x, y = n["world"]
    return (90 + margin < x < 550 - margin and 200 + margin < y < 960 - margin and n["scale"][0] > 0.9
            and n["color"] == [255, 255, 255] and n["name"] != "First")


def plane_count_check(g, image, n):
    g.check("find image=%s" % image, "nodes.# == %d" % n)


def record_landing(build):
    g = Game(build)
    g.send("play 4")
    g.note("Level 4 of the fixture file: one plane to land on runway 1.")
    p = g.wait_until(lambda planes, t, c: next((x for x in planes if inside(x)), None))
    planes, targets, _ = g.field()
    target = targets[1]
    g.note("The plane has entered the field; a line from it onto runway 1's target, and on a bit.")
    g.draw(p["world"], target["world"], beyond=90)
    g.check("find image=Use_Plane_1.png", "nodes[0].color == [150, 150, 150]", "nodes[0].name == Second")
    g.check("audio", 'effects ~ "thread in button.mp3"')
    g.note("Grey and locked: its path ends with the runway's ten guide dots (order 5, runway colour).")
    g.check("find tag=10000", "nodes.# >= 10", "nodes[-1].z == 5", "nodes[-1].color == [0, 180, 202]")
    # Run to the landing, frame by frame, to know its frame.
    landed = g.wait_until(lambda planes, t, c: next((x for x in planes if x["scale"][0] == 0), None))
    g.note("Landed: shrunk to nothing and parked far outside; the counter reads 1 / 1.")
    g.check("find image=Use_Plane_1.png", "nodes[0].scale == [0, 0]", "nodes[0].pos[0] >= 9000",
            "nodes[0].name == DK")
    g.check("find type=Label text=\"1 / 1\"", "nodes.# == 1")
    g.check("audio", 'effects ~ "airplane_landing.mp3"', 'effects[-1] == "vegetable sparkle 3.mp3"')
    g.check("find tag=10000", "nodes.# == 0")
    g.note("The completed result one second later.")
    g.send("log")
    g.send("frames 59")
    g.check("log", "log.# == 0")
    g.send("frames 1")
    g.check("log", 'log == ["View_Complate(1)"]')
    g.check("find type=Label text=COMPLETED", "nodes.# == 1")
    del landed
    g.write("landing", ["Dragging from a plane onto its runway's target locks it; it flies the",
                        "approach and lands: the landing sound, the counter, then the completed result."])


def record_waves(build):
    # Nothing steers the other planes, so a line can lead into a crash; then the recording is
    # made again, each time waiting a little longer before the first line.
    for attempt in range(40):
        try:
            return record_waves_once(build, attempt)
        except SystemExit as e:
            print("waves, attempt %d: %s" % (attempt + 1, e))
    raise SystemExit("waves: no attempt got four landings")


def record_waves_once(build, attempt):
    g = Game(build)
    g.send("play 11")
    g.note("Level 11 of the fixture file: twelve planes on one runway.")
    g.note("The first plane at 1 s, then the first timer: up to 8 more, 2 s apart.")
    if attempt:
        g.send("frames %d" % (attempt * 20))
    def failed():
        return bool(g.send("find type=Label text=FAILED", record=False)[0]["nodes"])

    def ready(planes, t, c):
        if failed():
            raise SystemExit("crashed")
        return next((x for x in planes if inside(x, 20)), None)

    # A line for each plane as it comes into the field, without waiting for the one before to
    # land: fewer planes fly about on their own.
    for n in range(1, 5):
        p = g.wait_until(ready)
        _, targets, _ = g.field()
        g.note("Line %d: from a plane in the field onto the runway." % n)
        g.draw(p["world"], targets[1]["world"], beyond=90)

    def counted(planes, t, c):
        if failed():
            raise SystemExit("crashed")
        return bool(g.send("find type=Label text=\"4 / 12\"", record=False)[0]["nodes"])
    g.wait_until(counted)
    planes, _, _ = g.field()
    made = len(planes)
    g.note("The fourth landing restarts the spawner: 9 runs, 2 s apart, the first 2 s from now.")
    g.check("find type=Label text=\"4 / 12\"", "nodes.# == 1")
    plane_count_check(g, "Use_Plane_1.png", made)
    g.send("frames 118")
    plane_count_check(g, "Use_Plane_1.png", made)
    g.send("frames 2")
    plane_count_check(g, "Use_Plane_1.png", made + 1)
    g.send("wait 16")
    plane_count_check(g, "Use_Plane_1.png", made + 9)
    g.send("wait 10")
    plane_count_check(g, "Use_Plane_1.png", made + 9)
    g.write("waves", ["With twelve planes to land, the fourth landing restarts the spawner for nine",
                      "more runs 2 s apart (whatever the first timer had left is dropped)."])


def record_crash(build):
    g = Game(build)
    g.send("play 8")
    g.note("Level 8 of the fixture file: two planes, one runway.")
    def on_screen(x):
        return 60 < x["world"][0] < 580 and 150 < x["world"][1] < 1050 and x["name"] != "First"
    both = g.wait_until(lambda planes, t, c: [x for x in planes if on_screen(x)] if
                        len([x for x in planes if on_screen(x)]) == 2 else None)
    a, b = both
    g.note("Both planes inside the field: steer the first into the second, then the second back.")
    g.draw(a["world"], b["world"], beyond=60)
    planes, _, _ = g.field()
    b2 = min(planes, key=lambda x: math.dist(x["world"], b["world"]))
    g.draw(b2["world"], a["world"], beyond=60)

    def frozen(planes, t, c):
        nodes = g.look()
        return next(n for n in nodes if n["parent"] == 1 and n["type"] == "Layer")["paused"]
    g.wait_until(frozen)
    g.note("They crashed: the failure is reported, the burst runs where they met, the field is frozen.")
    g.check("log", 'log ~ "View_Complate(2)"')
    g.check("find type=Label text=FAILED", "nodes.# == 1")
    g.check("dump", "nodes[2].parent == 1", "nodes[2].type == Layer", "nodes[2].paused == true")
    g.check("find type=Particles", "nodes[1].parent == 1", "nodes[1].pos != [365, 555]")
    g.check("audio", 'effects[-1] == "ball_hit_01.mp3"')
    g.check("find image=Use_Plane_1.png", "nodes[0].paused == true", "nodes[1].paused == true")
    g.send("wait 0.2")
    g.check("audio", 'effects == ["bomb blast.mp3"]')
    g.send("wait 2")
    g.note("Still frozen, and failed only once.")
    g.check("log", "log.# == 0")
    g.write("crash", ["Two planes steered into each other inside the field crash: the failed result is",
                      "asked for, the crash sounds play, the field freezes."])


def record_coin(build):
    g = Game(build)
    g.send("play 8")
    g.note("Level 8 of the fixture file; the first coin comes at 3 s.")
    g.send("wait 3")
    coin = g.wait_until(lambda planes, t, c: c[0] if c else None)
    p = g.wait_until(lambda planes, t, c: next((x for x in planes if inside(x)), None))
    _, _, coins = g.field()
    g.note("A line from a plane through the coin.")
    g.draw(p["world"], coins[0]["world"], beyond=120)
    del coin
    g.send("audio", record=False)
    g.lines.append("audio")

    def picked(planes, t, c):
        return g.send("state", record=False)[0]["Coin_Total"] == 1
    g.wait_until(picked)
    g.note("Picked up: one coin, stored at once; the back coin is gone.")
    g.check("state", "Coin_Total == 1")
    g.check("prefs", 'Coin_Total == {"type": "int", "value": 1}')
    g.check("audio", 'effects ~ "fruit sparkle.mp3"')
    g.check("find tag=2010", "nodes.# == 0")
    g.send("wait 1")
    g.note("The coin has flown to the HUD, and counted once.")
    g.check("state", "Coin_Total == 1")
    g.check("find tag=2011", "nodes.# == 0")
    g.check("find type=Label text=1", "nodes.# == 1")
    g.write("coin", ["A coin flown through adds exactly one coin to \"Coin_Total\", stored at once."])


def pen_reaches(start, end, beyond, step, target):
    """Whether the pen alone (its dots laid 50 apart from its tip, one pen height above it) would
    touch the target along the line draw() makes: the lock test the line must not depend on."""
    px, py = start
    dx, dy = end[0] - px, end[1] - py
    length = math.hypot(dx, dy)
    ux, uy = dx / length, dy / length
    total = length + beyond
    steps = max(4, int(total / step))
    pen = [px, py]
    for i in range(1, steps + 1):
        if abs(pen[0] - target[0]) <= 16 and abs(pen[1] - target[1]) <= 16:
            return True
        d = total * i / steps
        fx, fy = round(px + ux * d, 1), round(py + uy * d, 1)
        tx, ty = pen[0], pen[1] + 12
        ex, ey = fx - tx, fy - ty
        el = math.hypot(ex, ey)
        n = int(el) / 50
        k = 1
        while n > 1 and k < n:
            pen = [tx + ex / el * 50 * k, ty + ey / el * 50 * k]
            k += 1
    return abs(pen[0] - target[0]) <= 16 and abs(pen[1] - target[1]) <= 16


def landing_line(g, name, header, how, beyond, step):
    """Level 4: one plane; a line onto runway 1 drawn as `how` says, then the lock and the landing
    on the runway (the landing burst goes off there, not somewhere off the screen)."""
    g.send("play 4")
    g.note("Level 4 of the fixture file: one plane to land on runway 1.")
    p = g.wait_until(lambda planes, t, c: next((x for x in planes if inside(x, 40)), None))
    _, targets, _ = g.field()
    target = targets[1]["world"]
    # Touch the plane where the pen's dots alone would miss the target: the line must lock
    # because it reaches the target, not by the luck of where a dot falls.
    start = p["world"]
    for ox in range(-20, 21, 4):
        q = (round(p["world"][0] + ox, 1), round(p["world"][1], 1))
        if not pen_reaches(q, target, beyond, step, target):
            start = q
            break
    g.note("The plane is in the field: %s." % how)
    g.draw(start, target, beyond=beyond, step=step)
    g.check("find image=Use_Plane_1.png", "nodes[0].color == [150, 150, 150]")
    g.note("Locked: the runway's approach ends its path.")
    g.check("find tag=10000", "nodes[-1].z == 5", "nodes[-1].color == [0, 180, 202]")
    g.wait_until(lambda planes, t, c: next((x for x in planes if x["scale"][0] == 0), None))
    g.note("Landed on its runway: the counter reads 1 / 1 and the burst goes off on the runway.")
    g.check("find type=Label text=\"1 / 1\"", "nodes.# == 1")
    g.check("find type=Particles", "nodes[0].world[0] > %.0f" % (target[0] - 40),
            "nodes[0].world[0] < %.0f" % (target[0] + 40), "nodes[0].world[1] < %.0f" % target[1],
            "nodes[0].world[1] > %.0f" % (target[1] - 350))
    g.write(name, header)


def record_line_stops_on_target(build):
    landing_line(Game(build), "line_stops_on_target",
                 ["A line that stops exactly on the runway's target locks, though the pen trails the",
                  "finger there; the plane lands on its runway."],
                 "a line at a moderate pace that ends exactly on runway 1's target", 0, 12)


def record_line_through_target(build):
    landing_line(Game(build), "line_through_target",
                 ["A brisk line that passes through the runway's target between two dots locks; the",
                  "plane lands on its runway."],
                 "a brisk line through runway 1's target and 150 units on", 150, 40)


def record_line_slow(build):
    landing_line(Game(build), "line_slow",
                 ["A line drawn at 1.5 units a frame, slower than the plane: the plane keeps to the",
                  "finger, the line locks when the finger reaches the target, the plane lands."],
                 "a slow line, 1.5 units a frame, onto runway 1's target", 0, 1.5)


def record_line_used_up(build):
    g = Game(build)
    g.send("play 4")
    g.note("Level 4 of the fixture file: one plane.")
    p = g.wait_until(lambda planes, t, c: next((x for x in planes if inside(x, 60)), None))
    x, y = p["world"]
    _, targets, _ = g.field()
    # Away from the runway's target, towards the top of the field.
    ux, uy = (0.0, 1.0) if targets[1]["world"][1] < y else (0.0, -1.0)
    g.note("A short brisk line from the plane, then the finger creeps on at half a unit a frame.")
    g.send("down %.1f %.1f" % (x, y))
    fx, fy = x, y
    for _ in range(4):
        fx, fy = fx + 15 * ux, fy + 15 * uy
        g.send("frames 1")
        g.send("move %.1f %.1f" % (fx, fy))
    for _ in range(40):
        fx, fy = fx + 0.5 * ux, fy + 0.5 * uy
        g.send("frames 1")
        g.send("move %.1f %.1f" % (fx, fy))
    g.note("The plane has flown its line and keeps to the creeping finger.")
    at = g.look_plane()
    g.check("find image=Use_Plane_1.png", "nodes[0].pos[1] %s %.1f" % (">" if uy > 0 else "<", y + 60 * uy),
            "nodes[0].pos[1] %s %.1f" % ("<" if uy > 0 else ">", fy + 3 * uy))
    for _ in range(60):
        fx, fy = fx + 0.5 * ux, fy + 0.5 * uy
        g.send("frames 1")
        g.send("move %.1f %.1f" % (fx, fy))
    now = g.look_plane()
    g.note("A second later it has moved on with the finger.")
    g.check("find image=Use_Plane_1.png", "nodes[0].pos[1] %s %.2f" % (">" if uy > 0 else "<", at[1] + 20 * uy))
    g.send("frames 1")
    g.send("up %.1f %.1f" % (fx, fy))
    g.note("Let go: the line is dropped and the plane flies on by itself.")
    g.check("find tag=10000", "nodes.# == 0")
    for _ in range(2):
        g.send("wait 1")
        g.check("find image=Use_Plane_1.png", "nodes[0].pos != [%.2f, %.2f]" % (now[0], now[1]))
        now = g.look_plane()
    g.write("line_used_up", ["A plane that has flown its whole line while the finger still draws follows what the",
                             "finger adds; let go, it flies on by itself (never frozen in the air)."])


def steer_across(build, meet_x):
    """Level 11: plane B comes in from the right and flies north-west; plane A gets a line that
    makes it fly north-east across B's course, the two meeting at x = meet_x. The finger holds at
    the line's bend (A waits there) until the moment that makes them meet, then lets A go."""
    axis = 1 / 0.007 / math.sqrt(2)  # kind 1's speed along each axis on a diagonal

    # Planes are told apart by spawn order: their place among the planes in drawing order.
    def incoming(planes, t, c):
        # The newest plane, just made at the right (x = 900) and turned north-west.
        i = len(planes) - 1
        x = planes[i] if planes else None
        return (i,) if x and 850 < x["pos"][0] < 900 and -90 < x["rot"] < -44 and x["actions"] > 0 else None
    # Where B will come in: a first look without touching. The line is drawn before B is made,
    # with the finger down all the time, so nothing the touches do changes the random draws
    # that place B.
    probe = Game(build)
    probe.send("play 11")
    ib, = probe.wait_until(incoming)
    seen = probe.field()[0][ib]
    bx, by = seen["pos"]
    meet = (meet_x, by + (bx - meet_x))
    end = min(640.0, meet_x - 30.0)
    end = (end, meet[1] - (meet_x - end))
    bend = (end[0] - 60, end[1] - 60)

    g = Game(build)
    g.send("play 11")
    g.note("Level 11 of the fixture file: one runway, planes every 2 s.")

    def on_screen(planes, t, c):
        return next(((i,) for i, x in enumerate(planes) if x["name"] == "Second" and 60 < x["world"][0] < 580
                     and 40 < x["world"][1] < 1000), None)
    ia, = g.wait_until(on_screen)
    a = g.field()[0][ia]
    g.note("A line from plane A to (%.0f, %.0f); the finger waits there (A too) until plane B," % bend)
    g.note("coming in from the right north-west, is where A flying on north-east meets it at x = %d." % meet_x)
    fx, fy = a["world"]
    g.send("down %.1f %.1f" % (fx, fy))
    dx, dy = bend[0] - fx, bend[1] - fy
    steps = max(4, int(math.hypot(dx, dy) / 20))
    for i in range(1, steps + 1):
        g.send("frames 1")
        g.send("move %.1f %.1f" % (fx + dx * i / steps, fy + dy * i / steps))
    if g.wait_until(incoming) != (ib,) or abs(sum(g.field()[0][ib]["pos"]) - (bx + by)) > 0.5:
        raise SystemExit("B came in on another course than through %s" % seen["pos"])

    def now(planes, t, c):
        pa, pb = planes[ia]["pos"], planes[ib]["pos"]
        if math.hypot(pa[0] - bend[0], pa[1] - bend[1]) > 1:
            return False
        a_time = (end[0] - bend[0] + meet_x - end[0]) / axis + 3 / 60
        return (pb[0] - meet_x) / axis <= a_time
    g.wait_until(now)
    g.note("Now: on to (%.0f, %.0f), north-east, and let go; A flies on north-east by itself." % end)
    g.send("move %.1f %.1f" % end)
    g.send("frames 1")
    g.send("up %.1f %.1f" % end)
    return g, ia, ib


def record_edge_pair(build):
    # Beyond x = 640 + 45 a plane's own footprint (90 wide) is wholly off the screen.
    g, ia, ib = steer_across(build, 705)
    markers = len(g.send("find name=Warning", record=False)[0]["nodes"])
    best = None
    for f in range(1, 121):
        g.send("frames 1")
        nodes = g.field()[0]
        pa, pb = nodes[ia]["pos"], nodes[ib]["pos"]
        d = max(abs(pa[0] - pb[0]), abs(pa[1] - pb[1]))
        if best is None or d < best[0]:
            best = (d, f, pa, pb)
        if f % 6 == 0:
            g.check("find name=Warning", *["nodes[%d].visible == false" % i for i in range(markers)])
    d, f, pa, pb = best
    if d > 40 or min(pa[0], pb[0]) <= 685:
        raise SystemExit("edge pair: the planes met at %s and %s" % (pa, pb))
    # Run it again to the closest frame, to show the two there.
    g.lines.append("# Both wholly beyond the right edge, crash boxes overlapping: no warning, no crash.")
    g.check("find type=Label text=FAILED", "nodes.# == 0")
    g.check("log", "log !~ View_Complate")
    g.write("edge_pair", [
        "Two planes whose courses cross just beyond the right edge of the screen, wholly outside it",
        "(their turned sprites' boxes still reaching in), neither warn nor crash. They met %.0f apart" % d,
        "at (%.0f, %.0f) and (%.0f, %.0f). edge_pair_on_screen.vts steers the same pair into each" % (pa[0], pa[1], pb[0], pb[1]),
        "other inside the screen: they warn and crash."])


def record_edge_pair_on_screen(build):
    g, ia, ib = steer_across(build, 560)

    def crashed(planes, t, c):
        return bool(g.send("find type=Label text=FAILED", record=False)[0]["nodes"])
    g.wait_until(crashed, limit=240)
    nodes = g.field()[0]
    pa, pb = nodes[ia]["pos"], nodes[ib]["pos"]
    g.note("They met on the screen: both warn, and they crash.")
    g.check("log", 'log ~ "View_Complate(2)"')
    g.check("find image=Use_Plane_1.png", "nodes[%d].pos[0] < 640" % ia, "nodes[%d].pos[0] < 640" % ib)
    g.check("find name=Warning", *["nodes[%d].visible == true" % i for i in (ia, ib)])
    g.write("edge_pair_on_screen", [
        "The pair of edge_pair.vts steered to cross inside the screen instead: they warn and crash",
        "(at (%.0f, %.0f) and (%.0f, %.0f))." % (pa[0], pa[1], pb[0], pb[1])])


def main():
    build = sys.argv[1]
    which = sys.argv[2:] or ["landing", "waves", "crash", "coin", "line_stops_on_target", "line_through_target",
                             "line_slow", "line_used_up", "edge_pair", "edge_pair_on_screen"]
    for w in which:
        globals()["record_" + w](build)


if __name__ == "__main__":
    main()
