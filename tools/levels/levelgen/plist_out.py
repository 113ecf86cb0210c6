"""Writes levels in the exact layout of LevelInfo.plist."""
import plistlib


def _num(v):
    # Coordinates and angles are always reals, whole or not, so every level reads alike.
    return float(v)


def level_dict(level):
    d = {
        "Plane_Total": level.plane_total,
        "Plane": len(level.runways),
        "BG_INT": level.background,
        "Object": {
            "Obj_%d" % (i + 1): {"Name": o.name, "POSX": _num(o.x), "POSY": _num(o.y), "Rotation": _num(o.rotation)}
            for i, o in enumerate(level.objects)
        },
    }
    for r, (rw, h) in enumerate(zip(level.runways, level.hints), start=1):
        # "Roation" is the key the game reads.
        d["Road_pos_%d" % r] = {"Pos_X": _num(rw.x), "Pos_Y": _num(rw.y), "Roation": _num(rw.rotation)}
        d["Hint_pos_%d" % r] = {"Pos_X": _num(h.ax), "Pos_Y": _num(h.ay),
                                "Pos_X1": _num(h.bx), "Pos_Y1": _num(h.by), "Roation": _num(h.rotation)}
    return d


def dumps(levels):
    root = {"Level_info_%d" % lv.number: level_dict(lv) for lv in levels}
    return plistlib.dumps(root, fmt=plistlib.FMT_XML, sort_keys=False)
