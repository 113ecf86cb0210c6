#!/usr/bin/env python3
"""Records the scenarios of the field's aids: two planes steered head-on are marked in time
(conflict_head_on), two planes steered side by side 150 apart never are (conflict_parallel),
the last crash replayed from the FAILED popup (crash_replay), and fast-forward doubling the
field's pace (fast_forward).

Their coordinates follow from the fixture levels (tests/fixtures/levels) and seed 1. When a
change shifts where the planes fly, record them again:

    python3 tests/scenarios/aids/record.py BUILD_DIR [NAME ...]   (default: all of them)

It plays the game through the driver as a player would and writes each script with the checks
it makes next to this file (the play scenarios' recorder, tests/scenarios/play/record.py, lends
its player).
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "play"))
import record as play  # noqa: E402  (the play scenarios' player)


class Game(play.Game):
    def write(self, name, header):
        path = os.path.join(HERE, name + ".vts")
        with open(path, "w") as f:
            f.write(play.ARGS + "\n")
            f.write("".join("# %s\n" % h for h in header))
            f.write("# Recorded by record.py: coordinates follow from the fixture levels and seed 1.\n")
            f.write("\n".join(self.lines) + "\n")
        print("wrote", path)

    def shown(self, name):
        nodes = self.send("find name=%s" % name, record=False)[0]["nodes"]
        return [n for n in nodes if n["shown"]]

    def failed(self):
        return bool(self.send("find type=Label text=FAILED", record=False)[0]["nodes"])

    def draw_path(self, points, step=15):
        points = [tuple(p) for p in points]
        """A line through the points, one move a frame."""
        self.send("down %.1f %.1f" % points[0])
        for a, b in zip(points, points[1:]):
            length = math.hypot(b[0] - a[0], b[1] - a[1])
            steps = max(1, int(length / step))
            for i in range(1, steps + 1):
                self.send("frames 1")
                self.send("move %.1f %.1f" % (a[0] + (b[0] - a[0]) * i / steps, a[1] + (b[1] - a[1]) * i / steps))
        self.send("frames 1")
        self.send("up %.1f %.1f" % points[-1])


def on_field(p):
    """A plane well inside the field, flying by itself or on a line."""
    x, y = p["world"]
    return 80 < x < 560 and 200 < y < 1000 and p["scale"][0] > 0.9 and p["name"] != "First"


def bring_both_in(g):
    """Fixture level 8 until both its planes are in the field, the first one sent low first.
    Returns the places of the first and the second."""
    g.send("play 8")
    g.note("Level 8 of the fixture file: two planes, one runway.")
    a = g.wait_until(lambda planes, t, c: next((p for p in planes if play.inside(p, 60)), None))
    g.note("The first plane in the field is sent down to the lower half, out of the second one's way.")
    g.draw(a["world"], (450, 380), step=30)

    # Planes have no number in a dump: the first one is followed frame by frame by its place.
    at = a["world"]
    waited = 0
    while True:
        planes, _, _ = g.field()
        mine = min(planes, key=lambda p: dist(p["world"], at))
        at = mine["world"]
        other = next((p for p in planes if p is not mine and on_field(p)), None)
        if other and on_field(mine):
            break
        g.send("frames 1", record=False)
        waited += 1
        if waited > 1200:
            raise SystemExit("the second plane never came in")
    g.lines.append("frames %d" % waited)
    return at, other["world"]


def steer_head_on(g):
    """The two planes of fixture level 8 steered at each other from far apart."""
    at, b_at = bring_both_in(g)
    g.note("The second one in the field too: each steered at where the other is, and on past it.")
    g.draw(at, b_at, beyond=250, step=30)
    planes, _, _ = g.field()
    b2 = min(planes, key=lambda p: dist(p["world"], b_at))
    a2 = min((p for p in planes if p is not b2), key=lambda p: dist(p["world"], at))
    g.draw(b2["world"], a2["world"], beyond=250, step=30)


def dist(p, q):
    return math.hypot(p[0] - q[0], p[1] - q[1])


def record_conflict_head_on(build):
    # A first run finds the frames; the recorded one steps to them and checks there.
    g = Game(build)
    steer_head_on(g)
    # Frame by frame to the first marker, then on to the red warning and the crash.
    frame, marked, warned = 0, None, None
    while not g.failed():
        if marked is None and len(g.shown("Conflict_Marker")) >= 2:
            marked = frame
        if warned is None and g.shown("Warning"):
            warned = frame
        if marked is not None and warned is not None:
            break
        g.send("frames 1", record=False)
        frame += 1
        if frame > 600:
            raise SystemExit("no crash within 10 s")
    if marked is None or warned is None or marked >= warned:
        raise SystemExit("marked at %s, warned at %s" % (marked, warned))
    crash = warned
    while not g.failed():
        g.send("frames 1", record=False)
        crash += 1
    if crash - marked < 30:
        raise SystemExit("marked only %d frames before the crash" % (crash - marked))
    g = Game(build)
    steer_head_on(g)
    if marked:
        g.send("frames %d" % marked)
    g.note("Both planes carry the orange marker; the red warning is still off; no crash yet.")
    g.check("find name=Conflict_Marker", "nodes.# == 2", "nodes[0].shown == true", "nodes[1].shown == true")
    g.check("find name=Warning", "nodes[0].shown == false", "nodes[1].shown == false")
    g.check("find type=Label text=FAILED", "nodes.# == 0")
    g.check("audio", 'effects ~ "conflict_ping.mp3"')
    g.note("Half a second later they still fly: the marker came at least 0.5 s before the crash.")
    g.send("frames 30")
    g.check("find type=Label text=FAILED", "nodes.# == 0")
    g.check("find name=Conflict_Marker", "nodes[0].shown == true", "nodes[1].shown == true")
    g.note("The warning then comes as it always has, and the crash.")
    g.send("frames %d" % (crash - marked - 30))
    g.check("find type=Label text=FAILED", "nodes.# == 1")
    g.write("conflict_head_on", ["Two planes steered head-on are marked as conflicting (orange, with a ping)",
                                 "well before they crash and before the red warning."])


def record_conflict_parallel(build):
    g = Game(build)
    a_at, b_at = bring_both_in(g)
    g.note("The second one in the field too: it is sent straight down, the first one straight up")
    g.note("on a line 150 beside it: they pass side by side.")
    bx, by = b_at
    g.draw_path([(bx, by), (bx, by - 40), (bx, 150)], step=30)
    planes, _, _ = g.field()
    a = min(planes, key=lambda p: dist(p["world"], a_at))["world"]
    side = 150 if a[0] >= bx else -150
    g.draw_path([tuple(a), (bx + side, a[1] + 40), (bx + side, 1050)], step=30)
    for _ in range(240):
        if g.shown("Conflict_Marker"):
            raise SystemExit("marked while side by side")
        if g.failed():
            raise SystemExit("crashed")
        g.send("frames 1", record=False)
    g.lines.append("frames 240")
    g.note("Side by side all the way: no marker was ever made, and no crash.")
    g.check("find name=Conflict_Marker", "nodes.# == 0")
    g.check("find type=Label text=FAILED", "nodes.# == 0")
    g.write("conflict_parallel", ["Two planes flying side by side 150 apart are never marked as conflicting."])


def record_crash_replay(build):
    g = Game(build)
    steer_head_on(g)
    # Every frame's plane places, to the crash.
    def places():
        planes, _, _ = g.field()
        return [p["pos"] for p in planes if p["scale"][0] > 0.5 and -100 < p["pos"][0] < 740
                and -100 < p["pos"][1] < 1236]
    seen = [places()]
    while not g.failed():
        g.send("frames 1", record=False)
        seen.append(places())
    crash = len(seen) - 1
    g.lines.append("frames %d" % crash)
    g.note("Crashed: the FAILED popup with its replay button under the board.")
    g.send("frames 60")
    button = g.send("find name=Replay_Button", record=False)[0]["nodes"][0]
    g.check("find name=Replay_Button", "nodes[0].shown == true")
    x, y = button["world"]
    g.note("The replay: the field's last 5 s at half speed, the popup hidden while it plays.")
    g.send("tap %.1f %.1f" % (x, y))
    g.check("find name=Replay_View", "nodes.# == 1")
    g.check("find type=Label text=FAILED", "nodes[0].shown == false")

    def same(a, b):
        return len(a) == len(b) and all(any(abs(p[0] - q[0]) < 0.01 and abs(p[1] - q[1]) < 0.01 for q in b) for p in a)

    wanted = [d for d in (270, 210, 150, 75, 60, 45, 30, 15, 0) if d <= crash]
    waited, played = 0, 0
    while wanted and played < 700:
        ghosts = [n for n in g.send("find name=Replay_Plane", record=False)[0]["nodes"] if n["shown"]]
        at = [n["pos"] for n in ghosts]
        before = next((d for d in wanted if same(at, seen[crash - d])), None)
        if before is not None:
            wanted.remove(before)
            if waited:
                g.lines.append("frames %d" % waited)
            waited = 0
            g.note("%.2f s before the crash, at half speed: the planes stand where that frame's dump had them."
                   % (before / 60.0))
            checks = []
            for p in seen[crash - before]:
                i = next(k for k, n in enumerate(ghosts) if abs(n["pos"][0] - p[0]) < 0.01 and abs(n["pos"][1] - p[1]) < 0.01)
                checks.append("nodes[%d].pos == [%s, %s]" % (i, fmt(p[0]), fmt(p[1])))
                checks.append("nodes[%d].shown == true" % i)
            g.check("find name=Replay_Plane", *checks)
        g.send("frames 1", record=False)
        waited += 1
        played += 1
    if wanted:
        raise SystemExit("the replay never showed the frames %s before the crash" % wanted)
    while g.send("find name=Replay_View", record=False)[0]["nodes"]:
        g.send("frames 1", record=False)
        waited += 1
    g.lines.append("frames %d" % waited)
    g.note("Played out, the popup comes back as it was and the replay is gone.")
    g.check("find name=Replay_View", "nodes.# == 0")
    g.check("find type=Label text=FAILED", "nodes[0].shown == true")
    g.check("find name=Replay_Button", "nodes[0].shown == true")
    g.write("crash_replay", ["The FAILED popup's replay shows the 5 s before the crash at half speed,",
                             "the planes where play had them, then brings the popup back."])


def record_fast_forward(build):
    g = Game(build)
    g.send("play 8")
    g.note("Level 8 of the fixture file: its first plane flies in by itself (143 points a second).")
    a = g.wait_until(lambda planes, t, c: next((p for p in planes if play.inside(p, 60)), None))

    def place():
        """The level's first plane, the one in the field."""
        return g.send("find image=Use_Plane_1.png", record=False)[0]["nodes"][0]["pos"]
    if dist(place(), a["pos"]) > 0.01:
        raise SystemExit("the first plane is not the one in the field")

    def second():
        """A second of play: how far the plane flew."""
        start = place()
        g.send("frames 60", record=False)
        end = place()
        return dist(start, end), end

    button = g.send("find name=Fast_Forward", record=False)[0]["nodes"][0]
    bx, by = button["world"]
    normal, end0 = second()
    g.lines.append("frames 60")
    g.note("A second at the normal pace: %.0f points." % normal)
    g.check("find image=Use_Plane_1.png", "nodes[0].pos == [%s, %s]" % (fmt(end0[0]), fmt(end0[1])))
    g.note("Fast-forward on: the button lights up, and a second of play covers twice the ground.")
    g.send("tap %.1f %.1f" % (bx, by))
    g.check("find name=Fast_Forward", "nodes[0].image == Fast_Forward_On.png")
    g.check("audio", 'effects ~ "fast_forward_on.mp3"')
    start = place()
    g.check("find image=Use_Plane_1.png", "nodes[0].pos == [%s, %s]" % (fmt(start[0]), fmt(start[1])))
    fast, end1 = second()
    g.lines.append("frames 60")
    g.note("%.0f points in the second." % fast)
    g.check("find image=Use_Plane_1.png", "nodes[0].pos == [%s, %s]" % (fmt(end1[0]), fmt(end1[1])))
    g.note("A second tap: back to the normal pace.")
    g.send("tap %.1f %.1f" % (bx, by))
    g.check("find name=Fast_Forward", "nodes[0].image == Fast_Forward.png")
    start = place()
    g.check("find image=Use_Plane_1.png", "nodes[0].pos == [%s, %s]" % (fmt(start[0]), fmt(start[1])))
    back, end2 = second()
    g.lines.append("frames 60")
    g.note("%.0f points in the second." % back)
    g.check("find image=Use_Plane_1.png", "nodes[0].pos == [%s, %s]" % (fmt(end2[0]), fmt(end2[1])))
    if not (abs(fast - 2 * normal) < 0.02 * normal and abs(back - normal) < 0.02 * normal):
        raise SystemExit("a second: %.1f, fast %.1f, back %.1f" % (normal, fast, back))
    g.note("The pause popup turns it off too.")
    g.send("tap %.1f %.1f" % (bx, by))
    g.send("frames 1")
    g.check("find name=Fast_Forward", "nodes[0].image == Fast_Forward_On.png")
    pause = g.send("find image=PAUSE_BUTTON.png", record=False)[0]["nodes"][0]["world"]
    g.send("tap %.1f %.1f" % tuple(pause))
    g.send("frames 30")
    g.check("find name=Fast_Forward", "nodes[0].image == Fast_Forward.png")
    g.write("fast_forward", ["Fast-forward doubles the field's pace: a plane covers twice the ground a second;",
                             "a second tap, or the pause popup, brings the normal pace back."])


def fmt(v):
    return ("%.3f" % v).rstrip("0").rstrip(".")


RECORDERS = {"conflict_head_on": record_conflict_head_on, "conflict_parallel": record_conflict_parallel,
             "crash_replay": record_crash_replay, "fast_forward": record_fast_forward}


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    for name in argv[2:] or sorted(RECORDERS):
        RECORDERS[name](argv[1])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
