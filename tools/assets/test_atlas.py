"""Tests of the atlas packer: rectangles that never overlap (their extrusion included), pages that
hold every image pixel for pixel with its border repeated around it, and uses kept apart."""

import json
import os
import random
import struct
import subprocess
import tempfile
import unittest
import zlib

import atlas


def write_png(path, w, h, pixel):
    """An RGBA PNG whose pixel (x, y) is pixel(x, y)."""
    raw = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(w)) for y in range(h))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def pixel_at(path, x, y):
    out = subprocess.run(["convert", path, "-crop", "1x1+%d+%d" % (x, y), "+repage", "-depth", "8", "rgba:-"],
                         capture_output=True, check=True).stdout
    return tuple(out[:4])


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


if __name__ == "__main__":
    unittest.main()
