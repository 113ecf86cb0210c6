"""Tests of the atlas packer: rectangles that never overlap (their extrusion included), pages that
hold every image pixel for pixel with its border repeated around it, transparent margins trimmed
to one pixel, and uses kept apart; and the asset check's reading of the manifest."""

import json
import os
import random
import struct
import subprocess
import tempfile
import unittest
import zlib

import atlas
import check_assets


def write_png(path, w, h, pixel, alpha=True):
    """An RGBA PNG whose pixel (x, y) is pixel(x, y); without alpha, an RGB one of its colours."""
    n = 4 if alpha else 3
    raw = b"".join(b"\0" + b"".join(bytes(pixel(x, y)[:n]) for x in range(w)) for y in range(h))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6 if alpha else 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def pixel_at(path, x, y):
    return tuple(region(path, x, y, 1, 1))


def region(path, x, y, w, h):
    """The RGBA bytes of a rectangle of a PNG, row by row."""
    return subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", "-depth", "8", "rgba:-"],
                          capture_output=True, check=True).stdout


class Packing(unittest.TestCase):
    def test_rectangles_stay_apart_and_inside_their_pages(self):
        rnd = random.Random(7)
        sizes = {"I%03d.png" % i: (rnd.randint(4, 300), rnd.randint(4, 300)) for i in range(140)}
        pages = atlas.pack(sizes, max_side=1024)
        self.assertGreater(len(pages), 1)  # more than one page of 1024 is needed
        seen = {}
        for w, h, placed in pages:
            self.assertLessEqual(max(w, h), 1024)
            boxes = []
            for name, (x, y, iw, ih) in placed.items():
                self.assertEqual((iw, ih), sizes[name])
                p = atlas.EXTRUDE
                self.assertTrue(x - p >= 0 and y - p >= 0 and x + iw + p <= w and y + ih + p <= h, name)
                boxes.append((x - p, y - p, x + iw + p, y + ih + p, name))
                seen[name] = True
            for i, a in enumerate(boxes):
                for b in boxes[i + 1:]:
                    self.assertFalse(a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3],
                                     "%s overlaps %s" % (a[4], b[4]))
        self.assertEqual(set(seen), set(sizes))
        self.assertEqual(pages, atlas.pack(sizes, max_side=1024))  # the same every build

    def test_large_and_unlisted_images_stay_files(self):
        self.assertEqual(atlas.use_of("DOT.png", (40, 40)), "play")
        self.assertEqual(atlas.use_of("COIN.png", (50, 50)), "common")
        # A plane model's page holds its frames and shadows, and no other model's.
        self.assertEqual([atlas.use_of(n, (90, 90)) for n in
                          ("Use_Plane_1.png", "Use_Plane_Sadow_1.png", "Use_Plane_12_2.png", "Use_Plane_Sadow_12_1.png")],
                         ["plane-1", "plane-1", "plane-12", "plane-12"])
        self.assertIsNone(atlas.use_of("View_1_Bg.png", (640, 1136)))
        self.assertIsNone(atlas.use_of("Obj_Huge.png", (900, 100)))
        self.assertEqual(atlas.use_of("Brand_New_Art.png", (64, 64)), "other")


class Pages(unittest.TestCase):
    def test_page_holds_each_image_exactly_with_its_border_extruded(self):
        with tempfile.TemporaryDirectory() as tmp:
            src = os.path.join(tmp, "render")
            out = os.path.join(tmp, "images")
            os.makedirs(src)
            os.makedirs(out)
            colours = {"DOT.png": (200, 10, 10, 255), "Cloud.png": (10, 200, 10, 128), "Shop_Btn.png": (0, 0, 255, 255)}
            images = {}
            for name, c in colours.items():
                images[name] = os.path.join(src, name)
                # A one-pixel frame of another colour: the extrusion must repeat the frame.
                write_png(images[name], 12, 9, lambda x, y, c=c: (9, 9, 9, 255) if x in (0, 11) or y in (0, 8) else c)
            images["View_1_Bg.png"] = os.path.join(src, "View_1_Bg.png")
            write_png(images["View_1_Bg.png"], 8, 900, lambda x, y: (1, 2, 3, 255))
            manifest, alone, problems = atlas.build(images, out)
            self.assertEqual(problems, [])
            self.assertEqual(alone, ["View_1_Bg.png"])
            uses = atlas.pages_by_use(manifest)
            self.assertEqual(sorted(uses), ["menu", "play"])
            for page in manifest["pages"]:
                path = os.path.join(tmp, page["file"])
                for name, (x, y, w, h) in page["images"].items():
                    crop = subprocess.run(["compare", "-metric", "AE", images[name],
                                           path + "[%dx%d+%d+%d]" % (w, h, x, y), "null:"],
                                          capture_output=True, text=True)
                    self.assertEqual(crop.stderr.strip().split()[0], "0", name)
                    self.assertEqual(pixel_at(path, x - 1, y + 4), (9, 9, 9, 255))
                    self.assertEqual(pixel_at(path, x - atlas.EXTRUDE, y - atlas.EXTRUDE), (9, 9, 9, 255))
                    self.assertEqual(pixel_at(path, x + w, y + h), (9, 9, 9, 255))
            # A second build with nothing changed rewrites no page.
            stamps = {p["file"]: os.stat(os.path.join(tmp, p["file"])).st_mtime_ns for p in manifest["pages"]}
            with open(os.path.join(out, atlas.MANIFEST), "w") as f:
                json.dump(manifest, f)
            again, _, _ = atlas.build(images, out)
            self.assertEqual(again, manifest)
            for p in manifest["pages"]:
                self.assertEqual(os.stat(os.path.join(tmp, p["file"])).st_mtime_ns, stamps[p["file"]])



CLEAR = (0, 0, 0, 0)


def block(x0, y0, x1, y1, extra=None):
    """A picture: varied opaque colours in x0..x1, y0..y1 (inclusive), extra {(x, y): rgba}, clear
    elsewhere."""
    def pixel(x, y):
        if extra and (x, y) in extra:
            return extra[(x, y)]
        return (40 + 9 * x, 200 - 7 * y, 3 * x + y, 255) if x0 <= x <= x1 and y0 <= y <= y1 else CLEAR
    return pixel


def frame(w, h):
    # An opaque frame round a clear inside: %@ alone, which trims the corners' colour, measures the inside.
    return lambda x, y: (90, 60, 30, 255) if x in (0, w - 1) or y in (0, h - 1) else CLEAR


# name, size, pixel, with alpha, the rectangle kept from it (ox, oy, w, h) or None for whole
TRIMS = [
    # content 6..9 x 5..10 and one faint pixel (alpha 1) at 12, 3: its box 6..12 x 3..10, grown
    ("Runway_Digit_1.png", (20, 16), block(6, 5, 9, 10, {(12, 3): (255, 255, 255, 1)}), True, (5, 2, 9, 10)),
    ("Obj_Windsock.png", (14, 12), block(9, 9, 13, 11), True, (8, 8, 6, 4)),   # clamped at right and bottom
    ("Obj_Bush.png", (14, 12), block(0, 0, 2, 1), True, (0, 0, 4, 3)),         # clamped at left and top
    ("DOT.png", (10, 10), block(1, 1, 8, 8), True, None),      # one pixel of margin all round: nothing to cut
    ("Cloud.png", (16, 12), frame(16, 12), True, None),
    ("Ad_Size.png", (64, 10), lambda x, y: CLEAR, True, (0, 0, 1, 1)),
    ("Shop_Btn.png", (12, 8), block(0, 0, 11, 7), False, None),  # RGB: opaque, though it has no alpha
]


class Trimming(unittest.TestCase):
    @staticmethod
    def art(tmp, art):
        images = {}
        for name, (w, h), pixel, alpha in art:
            images[name] = os.path.join(tmp, "render", name)
            os.makedirs(os.path.dirname(images[name]), exist_ok=True)
            write_png(images[name], w, h, pixel, alpha)
        return images

    def build(self, tmp, art):
        return atlas.build(self.art(tmp, art), os.path.join(tmp, "images"))

    def test_page_holds_the_kept_rectangle_extruded_and_the_manifest_its_place(self):
        with tempfile.TemporaryDirectory() as tmp:
            manifest, _, problems = self.build(tmp, [c[:4] for c in TRIMS])
            self.assertEqual(problems, [])
            entries = {n: (p["file"], r) for p in manifest["pages"] for n, r in p["images"].items()}
            pad = atlas.EXTRUDE
            for name, (full_w, full_h), pixel, _, kept in TRIMS:
                with self.subTest(name=name):
                    page, entry = entries[name]
                    ox, oy, w, h = kept or (0, 0, full_w, full_h)
                    self.assertEqual(entry[2:], [w, h] + ([ox, oy, full_w, full_h] if kept else []))
                    # Kept pixels as in the file, the ring around them repeating their edge.
                    x, y = entry[:2]
                    want = b"".join(bytes(pixel(ox + min(max(i, 0), w - 1), oy + min(max(j, 0), h - 1)))
                                    for j in range(-pad, h + pad) for i in range(-pad, w + pad))
                    self.assertEqual(region(os.path.join(tmp, page), x - pad, y - pad, w + 2 * pad, h + 2 * pad), want)
            # The asset check sees each at its original size.
            with open(os.path.join(tmp, "images", atlas.MANIFEST), "w") as f:
                json.dump(manifest, f)
            lines = "".join("%s size=%dx%d\n" % (n, s[0], s[1]) for n, s, *_ in TRIMS)
            _, problems, _ = check_assets.check(tmp, check_assets.parse_manifest(lines))
            self.assertEqual(problems, [])
            # The same trims every build: no page is made again.
            again, _, _ = self.build(tmp, [c[:4] for c in TRIMS])
            self.assertEqual(again, manifest)

    def test_an_unreadable_image_is_named_and_the_others_still_trimmed(self):
        with tempfile.TemporaryDirectory() as tmp:
            name, size, pixel, alpha, kept = TRIMS[0]
            images = self.art(tmp, [(name, size, pixel, alpha), ("Obj_Rock.png", size, pixel, alpha)])
            with open(images["Obj_Rock.png"], "r+b") as f:  # its header intact, its pixels cut off
                f.truncate(40)
            manifest, _, problems = atlas.build(images, os.path.join(tmp, "images"))
            self.assertTrue(any(p.startswith("Obj_Rock.png: cannot find its transparent margin") for p in problems),
                            problems)
            entries = {n: r for p in manifest["pages"] for n, r in p["images"].items()}
            self.assertEqual(entries[name][4:], list(kept[:2]) + list(size))
            self.assertEqual(entries["Obj_Rock.png"][2:], list(size))  # packed whole


class ManifestCheck(unittest.TestCase):
    # entry of X.png on a 64 x 32 page, the problem the check names (None: it passes as 16 x 12)
    CASES = [
        ([2, 2, 16, 12], None),
        ([14, 2, 10, 8, 3, 1, 16, 12], None),
        ([14, 2, 10, 8, 6, 4, 16, 12], None),  # flush with the original's far corner
        ([60, 2, 10, 8, 0, 0, 16, 12], "lies outside the page"),
        ([14, 30, 10, 8, 0, 0, 16, 12], "lies outside the page"),
        ([2, 2, 10, 8, 7, 0, 16, 12], "is cut from outside its 16x12 original"),
        ([2, 2, 10, 8, 0, 5, 16, 12], "is cut from outside its 16x12 original"),
        ([2, 2, 10, 8, -1, 0, 16, 12], "is cut from outside its 16x12 original"),
        ([2, 2, 10, 8, 0, 0], "not 4 or 8 whole numbers"),
        ([2, 2, 10.5, 8], "not 4 or 8 whole numbers"),
    ]

    def test_entries_within_their_page_and_original(self):
        for entry, problem in self.CASES:
            with self.subTest(entry=entry), tempfile.TemporaryDirectory() as root:
                os.makedirs(os.path.join(root, "images", "atlas"))
                write_png(os.path.join(root, "images", "atlas", "play-1.png"), 64, 32, lambda x, y: CLEAR)
                with open(os.path.join(root, "images", atlas.MANIFEST), "w") as f:
                    json.dump({"version": 1, "extrude": 2, "pages": [
                        {"file": "images/atlas/play-1.png", "use": "play", "size": [64, 32],
                         "images": {"X.png": entry}}]}, f)
                _, problems, _ = check_assets.check(root, check_assets.parse_manifest("X.png size=16x12\n"))
                if problem is None:
                    self.assertEqual(problems, [])
                else:
                    self.assertTrue(problems and problem in problems[0], problems)


if __name__ == "__main__":
    unittest.main()
