"""What the level tool knows about the art and the play screen, in design points.

These facts are shared with the art (image sizes, guide-dot positions) and with the play
scene (draw scales, the field rectangle, where the HUD sits). The validator carries the
same table in C++; keep the two in step.
"""

SCREEN = (0.0, 0.0, 640.0, 1136.0)  # x0, y0, x1, y1

# Planes count as inside the field when they touch this rectangle; runways, their
# approach and their target must lie in it (clipped to the visible 640 points).
FIELD = (100.0, 100.0, 670.0, 1100.0)
PLAY_AREA = (100.0, 100.0, 640.0, 1100.0)

# HUD texts and buttons along the top edge, wide enough for the 45-point drop on very tall
# screens. Nothing of the level is placed under them.
HUD_ZONES = (
    (150.0, 900.0, 470.0, 1136.0),  # "AIRPORT  %d" and the "%d / %d" counter
    (490.0, 1020.0, 640.0, 1136.0),  # coin icon and coin count
    (0.0, 930.0, 110.0, 1136.0),  # pause button and the fast-forward button below it
)

SMALL_RUNWAY_BACKGROUNDS = (4, 8)
NARROW_RUNWAY_BACKGROUND = 7
BACKGROUNDS = range(1, 11)

RUNWAY_IMAGE_HEIGHT = 275.0
# Guide dots in the runway image, top (where planes come in) to bottom.
STRIP_DOT_YS = tuple(250.0 - 25.0 * k for k in range(10))
HELIPAD_SIZE = (84.0, 82.0)
HELIPAD_DOT = (42.0, 41.0)
HINT_SIZE = 90.0
DOT_SIZE = 40.0
TARGET_SCALE = 0.5

# Decorative objects: image name -> size at scale 1.
OBJECTS = {
    "Obj_Tree_1.png": (70, 70),
    "Obj_Tree_2.png": (60, 60),
    "Obj_Pine.png": (60, 60),
    "Obj_Pine_Snow.png": (60, 60),
    "Obj_Palm.png": (80, 80),
    "Obj_Bush.png": (40, 40),
    "Obj_Rock.png": (50, 40),
    "Obj_Cactus.png": (40, 50),
    "Obj_Flowers.png": (50, 40),
    "Obj_Haystack.png": (50, 50),
    "Obj_House_1.png": (80, 70),
    "Obj_House_2.png": (90, 80),
    "Obj_Building.png": (100, 100),
    "Obj_Hangar.png": (120, 90),
    "Obj_Tower.png": (60, 60),
    "Obj_Fuel_Tank.png": (60, 60),
    "Obj_Truck.png": (40, 70),
    "Obj_Boat_1.png": (40, 90),
    "Obj_Boat_2.png": (50, 110),
    "Obj_Snowman.png": (40, 40),
    "Obj_Lighthouse.png": (50, 50),
    "Obj_Windsock.png": (40, 40),
}

MAX_OBJECTS = 49
MAX_RUNWAYS = 3
MAX_PLANE_TOTAL = 30


def runway_scale(bg):
    return 1.0 if bg in SMALL_RUNWAY_BACKGROUNDS else 1.5


def hint_scale(bg):
    return 0.6 if bg in SMALL_RUNWAY_BACKGROUNDS else 1.0


def runway_image(slot, bg):
    """Image name and size of runway `slot` on background `bg`."""
    narrow = bg == NARROW_RUNWAY_BACKGROUND
    name = "ROAD_%d%s.png" % (slot, "_1" if narrow else "")
    if slot == 2:
        return name, HELIPAD_SIZE
    width = 160.0
    if narrow:
        width = 100.0 if slot == 1 else 80.0
    return name, (width, RUNWAY_IMAGE_HEIGHT)


def runway_dots_local(slot, bg):
    """Guide dots in the runway image's own space (origin bottom-left), approach order."""
    if slot == 2:
        return [HELIPAD_DOT]
    _, (width, _) = runway_image(slot, bg)
    return [(width / 2.0, y) for y in STRIP_DOT_YS]
