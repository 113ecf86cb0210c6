#!/usr/bin/env python3
"""Records the guidance scenarios that steer planes: first_play_hand.vts (with its second launch,
first_play_hand_later.vts, written by hand) and arrival_marker.vts.

Like tests/scenarios/play/record.py, whose player it borrows: coordinates follow from the fixture
levels and seed 1; when a change shifts the random draws, record them again:

    python3 tests/scenarios/guidance/record.py BUILD_DIR [first_play_hand arrival_marker]
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "play"))
import record as play  # noqa: E402


def write(g, name, header, then=None):
    path = os.path.join(HERE, name + ".vts")
    with open(path, "w") as f:
        f.write(play.ARGS + "\n")
        if then:
            f.write("#! then: %s\n" % then)
        f.write("".join("# %s\n" % h for h in header))
        f.write("# Recorded by record.py: coordinates follow from the fixture levels and seed 1.\n")
        f.write("\n".join(g.lines) + "\n")
    print("wrote", path)


def record_first_play_hand(build):
    g = play.Game(build)
    g.send("play 1")
    g.note("Level 1 on a fresh data folder: the line of text at once, the hand once a plane is in.")
    g.check("find name=Tutorial_Text", "nodes.# == 1", 'nodes[0].text == "Drag each plane to its runway"')
    p = g.wait_until(lambda planes, t, c: next((x for x in planes if play.inside(x, 40)), None))
    g.send("wait 3")
    g.check("find name=Tutorial_Hand", "nodes.# == 1", "nodes[0].shown == true")
    g.check("find name=Tutorial_Trail", "nodes.# >= 1")
    planes, targets, _ = g.field()
    p = next(x for x in planes if play.inside(x, 20))
    g.note("The hand never takes a touch: a line from the plane to its runway locks it as ever.")
    g.draw(p["world"], targets[1]["world"], beyond=90)

    def landed(planes, t, c):
        return g.send("find text=\"1 / 5\"", record=False)[0]["nodes"]
    g.wait_until(landed)
    g.note("Landed: a \"+1\" rises from the runway, the counter pops, the first landing is stored.")
    g.check("find type=Label text=+1", "nodes.# == 1", "nodes[0].opacity == 255")
    g.send("frames 3")
    g.check("find type=Label text=\"1 / 5\"", "nodes[0].scale[0] > 1.1")
    g.check("prefs", 'isFirstLandingDone == {"type": "bool", "value": true}')
    g.send("wait 0.5")
    g.note("The hand and its text are gone, the \"+1\" is fading and gone within the second.")
    g.check("find name=Tutorial_Hand", "nodes.# == 0")
    g.check("find name=Tutorial_Text", "nodes.# == 0")
    g.check("find type=Label text=+1", "nodes.# == 1", "nodes[0].opacity < 255")
    g.send("wait 0.5")
    g.check("find type=Label text=+1", "nodes.# == 0")
    g.check("find type=Label text=\"1 / 5\"", "nodes[0].scale == [1, 1]")
    g.note("Not back for the rest of the level.")
    g.send("wait 10")
    g.check("find name=Tutorial_Hand", "nodes.# == 0")
    write(g, "first_play_hand",
          ["A first play of level 1 shows the hand tracing a line from a plane to its runway and",
           "a line of text; the first landing ends both for good (the next launch: _later)."],
          then="first_play_hand_later.vts")


def record_arrival_marker(build):
    g = play.Game(build)
    g.send("play 4")
    g.note("Level 4 of the fixture file: one plane, made at 1 s outside the screen.")
    g.send("frames 60")
    g.check("find name=Arrival_Marker", "nodes.# == 0")

    def marked(planes, t, c):
        return g.send("find name=Arrival_Marker", record=False)[0]["nodes"]
    m = g.wait_until(marked)[0]
    planes, _, _ = g.field()
    p = planes[0]
    x, y, w, h = p["bbox"]
    g.note("Its marker, in runway 1's colour and mark, at the edge where it will come in, while the")
    g.note("plane is still wholly outside the screen.")
    if x + w < 0:
        side = "nodes[0].bbox[0] < -%d" % int(w)
    elif x > 640:
        side = "nodes[0].bbox[0] > 640"
    elif y + h < 0:
        side = "nodes[0].bbox[1] < -%d" % int(h)
    else:
        side = "nodes[0].bbox[1] > 1136"
    g.check("find image=Use_Plane_1.png", side)
    g.check("find name=Arrival_Marker", "nodes.# == 1", "nodes[0].shown == true",
            "nodes[0].image == Arrival_Marker_1.png", "nodes[0].world[0] > 0", "nodes[0].world[0] < 640",
            "nodes[0].world[1] > 0", "nodes[0].world[1] < 1136")
    del m

    def entered(planes, t, c):
        ps = [q for q in planes if q["scale"][0] > 0.5]
        if not ps:
            return None
        x, y, w, h = ps[0]["bbox"]
        return x + w > 0 and x < 640 and y + h > 0 and y < 1136
    g.send("frames 1", record=False)
    g.wait_until(entered)
    g.send("frames 1")
    g.note("On the screen now: the marker is hidden.")
    g.check("find name=Arrival_Marker", "nodes.# == 1", "nodes[0].shown == false")
    write(g, "arrival_marker", ["A plane that is still outside the screen has a marker at the edge where it comes",
                                "in; it goes when the plane is on the screen."])


def record_markers_clear_of_hud(build):
    g = play.Game(build)
    g.send("play 11")
    g.note("Level 11 of the fixture file: twelve planes, many of them coming in from the top.")

    def hud():
        labels = g.send("find type=Label", record=False)[0]["nodes"]
        boxes = [n["bbox"] for n in labels if n["text"] and (n["text"].startswith("AIRPORT") or " / " in n["text"])]
        boxes += [n["bbox"] for n in g.send("find image=COIN.png", record=False)[0]["nodes"]]
        boxes += [n["bbox"] for n in g.send("find image=PAUSE_BUTTON.png", record=False)[0]["nodes"]]
        return boxes

    def crowded(planes, t, c):
        markers = g.send("find name=Arrival_Marker", record=False)[0]["nodes"]
        for i, m in enumerate(markers):
            x, y, w, h = m["bbox"]
            cy = m["world"][1]
            # A marker the HUD rule moved: right below a HUD box (its room, 28.8 + 4 points, kept),
            # in that box's column. Where its plane comes in it would lie on the box.
            for bx, by, bw, bh in hud():
                if m["shown"] and x < bx + bw and bx < x + w and abs(cy - (by - 32.8)) < 1.0:
                    return i, m, (bx, by, bw, bh)
        return None
    i, m, box = g.wait_until(crowded, limit=60 * 60)
    bx, by, bw, bh = box
    g.note("A marker in the column of a HUD item, whose plane comes in where that item is: it lies")
    g.note("below the item, its badge (28.8 points round) clear of it.")
    g.check("find name=Arrival_Marker", "nodes[%d].shown == true" % i,
            "nodes[%d].world[0] < %.2f" % (i, bx + bw + 28.8), "nodes[%d].world[0] > %.2f" % (i, bx - 28.8),
            "nodes[%d].world[1] < %.2f" % (i, by - 28.8))
    write(g, "markers_clear_of_hud", ["Arrival markers keep clear of the HUD and the pause button: one that would",
                                      "lie on them moves down below them."])


def main():
    build = sys.argv[1]
    which = sys.argv[2:] or ["first_play_hand", "arrival_marker", "markers_clear_of_hud"]
    for w in which:
        globals()["record_" + w](build)


if __name__ == "__main__":
    main()
