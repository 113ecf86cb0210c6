"""Reads LevelInfo.plist back into levels (for pictures; the validator does the checking)."""
import plistlib

from . import model


def _f(d, key):
    try:
        return float(d.get(key, 0))
    except (TypeError, ValueError):
        return 0.0


def load(path):
    with open(path, "rb") as f:
        root = plistlib.load(f)
    levels = []
    n = 1
    while "Level_info_%d" % n in root:
        d = root["Level_info_%d" % n]
        lv = model.Level(n, int(_f(d, "Plane_Total")), int(_f(d, "BG_INT")))
        for r in range(1, int(_f(d, "Plane")) + 1):
            rp, hp = d.get("Road_pos_%d" % r, {}), d.get("Hint_pos_%d" % r, {})
            lv.runways.append(model.Runway(r, _f(rp, "Pos_X"), _f(rp, "Pos_Y"), _f(rp, "Roation")))
            lv.hints.append(model.Hint(_f(hp, "Pos_X"), _f(hp, "Pos_Y"), _f(hp, "Pos_X1"), _f(hp, "Pos_Y1"),
                                       _f(hp, "Roation")))
        objs = d.get("Object", {})
        k = 1
        while "Obj_%d" % k in objs:
            o = objs["Obj_%d" % k]
            lv.objects.append(model.Obj(str(o.get("Name", "")), _f(o, "POSX"), _f(o, "POSY"), _f(o, "Rotation")))
            k += 1
        levels.append(lv)
        n += 1
    return levels
