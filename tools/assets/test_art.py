"""Tests of the asset tools: the spin wheel's painted layout against the prize rule, the asset
check on small hand-made roots, and the incremental build on a tiny source tree."""

import io
import math
import json
import os
import re
import struct
import subprocess
import sys
import tempfile
import unittest
from contextlib import redirect_stdout

HERE = os.path.dirname(os.path.abspath(__file__))
SRC = os.environ.get("VANTARO_ASSET_SRC", os.path.join(HERE, "..", "..", "assets"))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(SRC, "art", "gen"))
sys.dont_write_bytecode = True

import build_assets  # noqa: E402
import check_assets  # noqa: E402

# The prize table of the game, by prize index, and its rule: after a clockwise turn of a degrees
# the game pays sector k = ceil(a / 45) (a = 0 counts as sector 8) the prize of index 9 - k.
FREE_CHIP = [0, 12, 15, 18, 20, 2, 4, 6, 10, 0]


def paid_for(a):
    a %= 360
    k = 8 if a == 0 else math.ceil(a / 45.0)
    return FREE_CHIP[9 - k]


class WheelLayout(unittest.TestCase):
    """Reads the wheel's SVG as drawn (sector wedges and label turns), not the generator's tables."""

    @classmethod
    def setUpClass(cls):
        import wheel
        cls.svg = wheel.wheel()
        size = int(re.search(r'width="(\d+)"', cls.svg).group(1))
        cls.c = size / 2.0
        num = r"(-?[\d.]+)"
        cls.wedges = []
        for m in re.finditer(r'd="M%s %s L%s %s A%s %s 0 0 0 %s %s Z"' % ((num,) * 8), cls.svg):
            x0, y0, x1, y1 = float(m.group(3)), float(m.group(4)), float(m.group(7)), float(m.group(8))
            cls.wedges.append((cls.ccw_from_top(x0 - cls.c, y0 - cls.c), cls.ccw_from_top(x1 - cls.c, y1 - cls.c)))
        cls.labels = []
        for m in re.finditer(r'<g transform="translate\([^)]*\) rotate\(%s\)"><text[^>]*>(\d+)</text>' % num, cls.svg):
            cls.labels.append((-float(m.group(1)) % 360, int(m.group(2))))

    @staticmethod
    def ccw_from_top(dx, dy):
        # image y grows downward; 0 = up, growing counter-clockwise on screen
        return math.degrees(math.atan2(-dx, -dy)) % 360

    def sector_at(self, ccw):
        for a0, a1 in self.wedges:
            span = (a1 - a0) % 360
            if 0 < (ccw - a0) % 360 <= span:
                return a0, a1
        self.fail("no sector at %.1f degrees" % ccw)

    def label_in(self, wedge):
        a0, a1 = wedge
        inside = [v for ang, v in self.labels if 0 < (ang - a0) % 360 < (a1 - a0) % 360]
        self.assertEqual(len(inside), 1, "one label per sector")
        return inside[0]

    def test_eight_sectors_of_45_degrees_with_one_label_each(self):
        self.assertEqual(len(self.wedges), 8)
        self.assertEqual(len(self.labels), 8)
        for a0, a1 in self.wedges:
            self.assertAlmostEqual((a1 - a0) % 360, 45, delta=0.05)
            self.assertAlmostEqual(a0 % 45, 0, delta=0.05)

    def test_pointer_shows_the_prize_the_game_pays_at_every_angle(self):
        for a in range(0, 360):
            # the wheel turned clockwise by a shows under the top pointer what is painted a degrees
            # counter-clockwise from its top; aim just inside the sector the game's rule reads
            probe = a - 0.5 if a else 359.5
            shown = self.label_in(self.sector_at(probe))
            self.assertEqual(shown, paid_for(a), "wheel at %d degrees" % a)

    def test_snapped_rest_angle_shows_the_same_prize(self):
        # after paying, the game snaps the wheel to the middle of the sector: 45 (k - 1) + 22
        for k in range(1, 9):
            rest = 45 * (k - 1) + 22
            self.assertEqual(self.label_in(self.sector_at(rest)), FREE_CHIP[9 - k])


def mp3_frames(count):
    """MPEG-1 Layer III frames, 128 kbit/s at 44.1 kHz (417 bytes each, 1152 samples)."""
    return (struct.pack(">I", 0xFFFB9000) + b"\0" * 413) * count


class AssetCheck(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = self.tmp.name
        for d in ("images", "sounds", "fonts", "particles", "data"):
            os.makedirs(os.path.join(self.root, d))

    def tearDown(self):
        self.tmp.cleanup()

    def put(self, rel, data):
        with open(os.path.join(self.root, rel), "wb") as f:
            f.write(data)

    def png(self, rel, w, h):
        self.put(rel, b"\x89PNG\r\n\x1a\n" + struct.pack(">I", 13) + b"IHDR" + struct.pack(">II", w, h) + b"\0" * 9)

    def aliases(self, mapping):
        import plistlib
        self.put("aliases.plist", plistlib.dumps(mapping))

    def run_check(self, manifest):
        return check_assets.check(self.root, check_assets.parse_manifest(manifest))

    def test_manifest_lines(self):
        cases = [
            ("Use_Plane_%d.png 1..3", ["Use_Plane_1.png", "Use_Plane_2.png", "Use_Plane_3.png"]),
            ("Poup_Btn_%d.png 1,3..4 size=310x88", ["Poup_Btn_1.png", "Poup_Btn_3.png", "Poup_Btn_4.png"]),
            ("Kids Cheering Sound Effect.mp3", ["Kids Cheering Sound Effect.mp3"]),
            ("vegetable sparkle 3.mp3 min_seconds=0.2", ["vegetable sparkle 3.mp3"]),
            ("Arial Rounded MT Bold", ["Arial Rounded MT Bold"]),
        ]
        for line, names in cases:
            with self.subTest(line=line):
                (entry,) = check_assets.parse_manifest(line)
                self.assertEqual(entry.names(), names)
        for bad in ("View_%d_Bg.png", "DOT.png 1..3", "X_%d.png 5..2"):
            with self.subTest(bad=bad):
                with self.assertRaises(ValueError):
                    check_assets.parse_manifest("# c\n" + bad)

    def test_lookup_uses_aliases_then_search_paths(self):
        self.put("fonts/Round.ttf", b"\x00\x01\x00\x00rest")
        self.put("images/Fredoka One.ttf", b"\x00\x01\x00\x00rest")  # shadowed by the alias
        self.aliases({"Fredoka One.ttf": "fonts/Round.ttf", "Gone.ttf": "fonts/Nope.ttf"})
        root = check_assets.Root(self.root)
        self.assertEqual(root.resolve("Fredoka One.ttf"), os.path.join(self.root, "fonts/Round.ttf"))
        self.assertIsNone(root.resolve("Gone.ttf"))
        self.assertEqual(root.problems, ["alias 'Gone.ttf' -> 'fonts/Nope.ttf': target missing"])
        self.png("particles/Spark.png", 8, 8)
        self.assertEqual(root.resolve("Spark.png"), os.path.join(self.root, "particles/Spark.png"))

    def test_missing_and_wrong_files_are_named(self):
        self.png("images/A_1.png", 10, 10)
        self.png("images/A_2.png", 10, 12)
        self.put("images/B.png", b"GIF89a....................")
        self.put("sounds/short.mp3", mp3_frames(20))
        self.put("sounds/long.mp3", mp3_frames(1200))
        self.put("sounds/empty.mp3", b"ID3\x03\0\0\0\0\0\0" + b"\0" * 100)
        self.put("fonts/Bad.ttf", b"<html>")
        count, problems, _ = self.run_check(
            "A_%d.png 1..3 size=10x10\nB.png\nshort.mp3 min_seconds=30\nlong.mp3 min_seconds=30\n"
            "empty.mp3\nBad.ttf\n")
        self.assertEqual(count, 8)
        self.assertEqual(sorted(problems), sorted([
            "A_2.png: 10x12, expected 10x10",
            "A_3.png: missing (manifest line 1)",
            "B.png: not a PNG",
            "short.mp3: 0.5 s long, at least 30 s wanted",
            "empty.mp3: no MP3 audio frames",
            "Bad.ttf: not a TrueType/OpenType font",
        ]))

    def test_mp3_duration_is_read_from_the_frames(self):
        self.put("sounds/m.mp3", b"ID3\x03\0\0\0\0\0\x05" + b"\0" * 5 + mp3_frames(100))
        secs = check_assets.mp3_seconds(os.path.join(self.root, "sounds/m.mp3"))
        self.assertAlmostEqual(secs, 100 * 1152 / 44100.0, places=3)

    def test_particle_files_need_known_keys_and_their_texture(self):
        import plistlib
        self.png("images/Star.png", 32, 32)
        self.put("particles/Good.plist", plistlib.dumps({"texture": "Star.png", "startColor": [1, 1, 0, 1]}))
        self.put("particles/Bad.plist", plistlib.dumps({"texture": "Nope.png", "lifeSpan": 1.0,
                                                        "endColor": [1, 1]}))
        self.put("particles/Broken.plist", b"<plist><dict><key>x</key>")
        _, problems, _ = self.run_check("Good.plist\nBad.plist\nBroken.plist\n")
        self.assertIn("Bad.plist: unknown key 'lifeSpan'", problems)
        self.assertIn("Bad.plist: 'endColor' is not 4 numbers", problems)
        self.assertIn("Bad.plist: texture 'Nope.png' not found", problems)
        self.assertTrue(any(p.startswith("Broken.plist: not a readable property list") for p in problems))
        self.assertFalse(any(p.startswith("Good.plist") for p in problems))

    def test_level_file_objects_and_backgrounds_must_resolve(self):
        import plistlib
        self.png("images/View_1_Bg.png", 640, 1136)
        self.png("images/Obj_Tree_1.png", 70, 70)
        levels = {"Level_info_1": {"BG_INT": 1, "Object": {"Obj_1": {"Name": "Obj_Tree_1.png"}}},
                  "Level_info_2": {"BG_INT": "9", "Object": {"Obj_1": {"Name": "Obj_Ufo.png"}}}}
        self.put("data/LevelInfo.plist", plistlib.dumps(levels))
        _, problems, _ = self.run_check("LevelInfo.plist optional\n")
        self.assertEqual(sorted(problems), ["LevelInfo.plist: Level_info_2 names 'Obj_Ufo.png', which is missing",
                                            "LevelInfo.plist: Level_info_2 names 'View_9_Bg.png', which is missing"])

    def test_optional_entry_is_only_noted_when_absent(self):
        _, problems, notes = self.run_check("LevelInfo.plist optional\n")
        self.assertEqual(problems, [])
        self.assertEqual(notes, ["LevelInfo.plist: not built yet (optional)"])


GEN = '''
def images():
    return {name: '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="8"><rect width="8" height="8"/></svg>' % w
            for name, w in WANT.items()}
WANT = {WANT}
'''


class IncrementalBuild(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.src = os.path.join(self.tmp.name, "src")
        self.out = os.path.join(self.tmp.name, "out")
        for d in ("art/gen", "art/svg", "fonts", "particles"):
            os.makedirs(os.path.join(self.src, d))
        self.write("aliases.plist", '<?xml version="1.0"?><plist version="1.0"><dict/></plist>')
        self.write("particles/P.plist", '<?xml version="1.0"?><plist version="1.0"><dict/></plist>')
        self.write("art/svg/Hand.svg", '<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"/>')
        self.generator({"Gen_1.png": 8, "Gen_2.png": 8})

    def tearDown(self):
        self.tmp.cleanup()

    def write(self, rel, text):
        with open(os.path.join(self.src, rel), "w") as f:
            f.write(text)

    def generator(self, want):
        self.write("art/gen/family.py", GEN.replace("{WANT}", repr(want)))

    def build(self):
        argv = [sys.executable, os.path.join(HERE, "build_assets.py"), "--src", self.src, "--out", self.out,
                "--jobs", "2", "--no-sounds"]
        r = subprocess.run(argv, capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stderr, "")
        return r.stdout.strip()

    def packed(self):
        """{image: its entry} of the root's atlas pages (small images are all packed)."""
        with open(os.path.join(self.out, "images", "atlas.json")) as f:
            return {n: r for p in json.load(f)["pages"] for n, r in p["images"].items()}

    def test_rebuild_does_only_what_changed(self):
        self.assertEqual(self.build(), "assets: 3/3 images rendered, 0/0 sounds made, 2 files copied")
        page = os.path.join(self.out, "images", "atlas", "other-1.png")
        before = os.stat(page).st_mtime_ns
        self.assertEqual(self.build(), "")  # nothing changed: silent, nothing touched
        self.assertEqual(os.stat(page).st_mtime_ns, before)
        self.write("art/svg/Hand.svg", '<svg xmlns="http://www.w3.org/2000/svg" width="6" height="4"/>')
        self.assertEqual(self.build(), "assets: 1/3 images rendered, 0/0 sounds made, 0 files copied")
        self.assertEqual(self.packed()["Hand.png"][-2:], [6, 4])  # its size ends the entry, trimmed (blank) or not
        # a picture the generator no longer makes disappears from the root
        self.generator({"Gen_1.png": 8})
        self.assertEqual(self.build(), "assets: 0/2 images rendered, 0/0 sounds made, 0 files copied, 1 removed")
        self.assertNotIn("Gen_2.png", self.packed())
        self.assertEqual(sorted(self.packed()), ["Gen_1.png", "Hand.png"])

    def test_a_name_made_twice_fails(self):
        self.write("art/svg/Gen_1.svg", '<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"/>')
        argv = [sys.executable, os.path.join(HERE, "build_assets.py"), "--src", self.src, "--out", self.out,
                "--no-sounds"]
        r = subprocess.run(argv, capture_output=True, text=True)
        self.assertNotEqual(r.returncode, 0)
        self.assertIn("Gen_1.png is both generated and hand-written", r.stderr)

    def test_a_broken_svg_fails_naming_it(self):
        self.write("art/svg/Broken.svg", "<svg")
        argv = [sys.executable, os.path.join(HERE, "build_assets.py"), "--src", self.src, "--out", self.out,
                "--no-sounds"]
        r = subprocess.run(argv, capture_output=True, text=True)
        self.assertEqual(r.returncode, 1)
        self.assertIn("assets: Broken.png:", r.stderr)
        self.assertFalse(os.path.exists(os.path.join(self.out, "images", "Broken.png")))


if __name__ == "__main__":
    unittest.main()
