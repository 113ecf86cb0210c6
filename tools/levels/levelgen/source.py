"""Reads the level source (TOML): route rules, chapters and per-level overrides."""
import tomllib
from dataclasses import dataclass

from . import catalogue as cat


class SourceError(Exception):
    pass


ARRANGEMENTS = ("any", "free", "columns", "rows")


@dataclass
class LevelPlan:
    number: int
    seed: int
    salt: int
    plane_total: int
    runways: int
    background: int
    angles: list
    gap: float
    straight_approach: bool
    hint_gap: float
    hint_glide: float
    palette: dict
    kinds: dict
    object_count: tuple
    arrangement: str = "any"  # how strips share the field: "any", "free", "columns" or "rows"
    layout: list = None  # [(x, y, rotation)] per runway, hand-placed
    objects: list = None  # [(name, x, y, rotation)], hand-placed


def _interpolate(points, level):
    """Piecewise-linear through [[level, value], ...]."""
    points = sorted(points)
    if level <= points[0][0]:
        return float(points[0][1])
    for (l0, v0), (l1, v1) in zip(points, points[1:]):
        if l0 <= level <= l1:
            return v0 + (v1 - v0) * (level - l0) / float(l1 - l0)
    return float(points[-1][1])


def _step(points, level):
    """The value of the last [from_level, value] at or before `level`."""
    value = None
    for start, v in sorted(points, key=lambda p: p[0]):
        if level >= start:
            value = v
    if value is None:
        raise SourceError("no step covers level %d" % level)
    return value


class Source:
    def __init__(self, data):
        self.data = data
        self.seed = int(data["seed"])
        self.level_count = int(data["level_count"])
        self.ramp = data["ramp"]
        self.angle_sets = data["angles"]
        self.kinds = {}
        for kind, names in data["object_kinds"].items():
            for n in names:
                self.kinds[n] = kind
        self.chapters = data["chapter"]
        self.overrides = data.get("level", {})
        self._check()

    @classmethod
    def load(cls, path):
        with open(path, "rb") as f:
            try:
                return cls(tomllib.load(f))
            except (KeyError, TypeError, ValueError) as e:
                raise SourceError("%s: %s" % (path, e))

    def _check(self):
        covered = []
        for ch in self.chapters:
            first, last = ch["levels"]
            covered.extend(range(first, last + 1))
            if ch["background"] not in cat.BACKGROUNDS:
                raise SourceError("chapter %s: no background %d" % (ch.get("name"), ch["background"]))
            if ch.get("arrangement", "any") not in ARRANGEMENTS:
                raise SourceError("chapter %s: arrangement must be one of %s" % (ch.get("name"), ", ".join(ARRANGEMENTS)))
            if not first <= ch.get("breather", first) <= last:
                raise SourceError("chapter %s: its breather is not one of its levels" % ch.get("name"))
            for name in ch["objects"]:
                if name not in cat.OBJECTS:
                    raise SourceError("chapter %s: unknown object %s" % (ch.get("name"), name))
        if sorted(covered) != list(range(1, self.level_count + 1)):
            raise SourceError("chapters must cover levels 1 to %d once each" % self.level_count)
        for key in self.overrides:
            if not key.isdigit() or not 1 <= int(key) <= self.level_count:
                raise SourceError("override for unknown level %r" % key)

    def chapter_of(self, level):
        for ch in self.chapters:
            if ch["levels"][0] <= level <= ch["levels"][1]:
                return ch
        raise SourceError("no chapter holds level %d" % level)

    def plan(self, level):
        try:
            return self._plan(level)
        except (KeyError, TypeError, ValueError) as e:
            raise SourceError("level %d: bad or missing setting in the source (%s)" % (level, e))

    def _plan(self, level):
        ch = self.chapter_of(level)
        ov = self.overrides.get(str(level), {})
        place = level - ch["levels"][0]
        wave = self.ramp["chapter_wave"]
        total = round(_interpolate(self.ramp["plane_total"], level) + wave[min(place, len(wave) - 1)])
        total = int(ov.get("plane_total", max(1, min(cat.MAX_PLANE_TOTAL, total))))
        style = ov.get("angles", _step(self.ramp["angles"], level))
        if style not in self.angle_sets:
            raise SourceError("level %d: no angle set %r" % (level, style))
        layout = ov.get("layout")
        runways = int(ov.get("runways", len(layout) if layout else _step(self.ramp["runways"], level)))
        if layout is not None:
            if len(layout) != runways:
                raise SourceError("level %d: layout has %d runways, not %d" % (level, len(layout), runways))
            layout = [(r["x"], r["y"], r.get("rotation", 0)) for r in layout]
        objects = ov.get("objects")
        if objects is not None:
            objects = [(o["name"], o["x"], o["y"], o.get("rotation", 0)) for o in objects]
        return LevelPlan(
            number=level,
            seed=self.seed,
            salt=int(ov.get("salt", self.data.get("salt", {}).get(str(level), 0))),
            plane_total=total,
            runways=runways,
            background=int(ov.get("background", ch["background"])),
            angles=list(self.angle_sets[style]),
            gap=float(ov.get("gap", _interpolate(self.ramp["runway_gap"], level))),
            straight_approach=level <= int(self.ramp["straight_approach_until"]),
            hint_gap=float(self.data["hint"]["gap"]),
            hint_glide=float(self.data["hint"]["glide"]),
            palette=dict(ch["objects"]),
            kinds=self.kinds,
            object_count=tuple(ov.get("object_count", ch["object_count"])),
            arrangement=str(ov.get("arrangement", ch.get("arrangement", "any"))),
            layout=layout,
            objects=objects,
        )
