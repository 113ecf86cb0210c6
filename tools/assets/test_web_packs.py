"""Tests of the browser's asset packs: every picture a screen shows is in a pack that screen
waits for, and a packed root unpacks to the files it was made of (WebP images, trimmed fonts)."""

import gzip
import json
import os
import re
import shutil
import struct
import sys
import tempfile
import unittest
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", ".."))
# The built asset root, for its atlas manifest: images on a page go with the page.
ROOT = os.environ.get("VANTARO_ASSET_ROOT", "")
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True

import web_packs  # noqa: E402

# What each screen's code may show, by the packs there before it is: the splash has the launch
# pack; the main screen and its rate popup the main pack too (the splash waits for it); the maps
# the maps pack (the loading screen waits for it); play the play and background packs; the shops
# and the spin wheel the shops pack (the main screen waits for it before it opens them).
ALLOWED = [
    ("game/screens/LoadingArt.cpp", {"launch"}),
    ("game/shell/", {"launch"}),
    ("game/screens/Main_Scrren.cpp", {"launch", "main"}),
    ("game/screens/RatePopup.cpp", {"launch", "main"}),
    ("game/screens/Level", {"launch", "main", "maps"}),
    ("game/gameplay/", {"launch", "main", "play", "level-*"}),
    ("game/economy/", {"launch", "main", "shops"}),
]


def allowed_for(source):
    for prefix, packs in ALLOWED:
        if source.startswith(prefix):
            return packs
    return None


def tiny_png(w, h, rgba):
    raw = b"".join(b"\0" + bytes(rgba) * w for _ in range(h))
    chunk = lambda kind, data: struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def image_packs():
    """name -> pack of every image on an atlas page of the built root (none without one)."""
    try:
        with open(os.path.join(ROOT, web_packs.ATLAS), encoding="utf-8") as f:
            manifest = json.load(f)
    except (OSError, ValueError):
        return {}
    pages = web_packs.atlas_pages(ROOT)
    return {name: web_packs.pack_of(p["file"], pages) for p in manifest["pages"] for name in p["images"]}


class PackRules(unittest.TestCase):
    def test_screens_show_only_art_of_the_packs_they_wait_for(self):
        on_pages = image_packs()
        problems = []
        for base, _, files in os.walk(os.path.join(REPO, "game")):
            for f in files:
                if not f.endswith(".cpp"):
                    continue
                path = os.path.join(base, f)
                source = os.path.relpath(path, REPO).replace(os.sep, "/")
                packs = allowed_for(source)
                with open(path, encoding="utf-8") as fh:
                    names = set(re.findall(r'"([A-Za-z0-9_ %]+\.png)"', fh.read()))
                for name in sorted(names):
                    name = name.replace("%d", "1")
                    pack = on_pages.get(name) or web_packs.pack_of("images/" + name)
                    if packs is None:
                        problems.append("%s shows %s but has no entry in ALLOWED" % (source, name))
                    elif pack not in packs and not (pack.startswith("level-") and "level-*" in packs):
                        problems.append("%s shows %s from the %s pack" % (source, name, pack))
        self.assertEqual(problems, [])

    def test_files_go_to_their_packs(self):
        cases = {
            "images/SP_Bg.png": "launch",
            "fonts/Quicksand-Bold.ttf": "launch",
            "data/LevelInfo.plist": "play",
            "data/platform.plist": "launch",
            "images/mainscreen_Play.png": "main",
            "images/Something_New.png": "main",  # no rule: with the main screen, never missing
            "images/Level_Bg_2.png": "maps",
            "images/Use_Plane_7_1.png": "play",
            "images/View_10_Bg.png": "level-10",
            "images/Shop_Plane_3.png": "shops",
            "sounds/bg_music.mp3": "music",
            "sounds/tap button.mp3": "sounds",
            "images/atlas.json": "launch",
        }
        self.assertEqual({k: web_packs.pack_of(k) for k in cases}, cases)
        pages = {"images/atlas/loading-1.png": "loading", "images/atlas/menu-1.png": "menu",
                 "images/atlas/wheel-1.png": "wheel", "images/atlas/new-1.png": "new",
                 "images/atlas/plane-12-1.png": "plane-12", "images/atlas/result-1.png": "result"}
        self.assertEqual({k: web_packs.pack_of(k, pages) for k in pages},
                         {"images/atlas/loading-1.png": "launch", "images/atlas/menu-1.png": "main",
                          "images/atlas/wheel-1.png": "shops", "images/atlas/new-1.png": "main",
                          "images/atlas/plane-12-1.png": "play", "images/atlas/result-1.png": "play"})

    def test_load_order_puts_the_first_screens_first_and_backgrounds_by_first_use(self):
        names = {"music", "shops", "level-1", "level-2", "level-3", "play", "maps", "main", "launch", "sounds"}
        self.assertEqual(web_packs.order_of(names, [3, 1]),
                         ["launch", "main", "sounds", "maps", "play", "level-3", "level-1", "level-2", "shops", "music"])


@unittest.skipUnless(shutil.which("cwebp"), "cwebp (package webp) is missing")
class PackBuild(unittest.TestCase):
    def test_a_packed_root_unpacks_to_its_files(self):
        with tempfile.TemporaryDirectory() as tmp:
            root, site, work = (os.path.join(tmp, d) for d in ("root", "site", "work"))
            for d in ("images", "data", "fonts"):
                os.makedirs(os.path.join(root, d))
            files = {
                "images/SP_Bg.png": tiny_png(8, 4, (10, 200, 30, 255)),
                "images/View_2_Bg.png": tiny_png(4, 4, (0, 0, 255, 128)),
                "data/LevelInfo.plist": (b'<?xml version="1.0"?><plist version="1.0"><dict><key>Level_info_1</key>'
                                         b'<dict><key>BG_INT</key><integer>2</integer></dict></dict></plist>' * 1),
                "aliases.plist": b"<plist><dict/></plist>" + b" " * 4000,
                "fonts/README.txt": b"licences travel with the sources",
            }
            for rel, data in files.items():
                with open(os.path.join(root, rel), "wb") as f:
                    f.write(data)
            listing = web_packs.build(root, site, work, 2)
            self.assertIsNotNone(listing)
            with open(os.path.join(site, "packs.json")) as f:
                manifest = json.load(f)
            self.assertEqual([p["name"] for p in manifest["packs"]], ["launch", "play", "level-2"])
            got = {}
            for p in manifest["packs"]:
                with open(os.path.join(site, p["file"]), "rb") as f:
                    blob = f.read()
                self.assertEqual(len(blob), p["bytes"])
                self.assertTrue(re.fullmatch(r"packs/%s-[0-9a-f]{10}\.pack" % p["name"], p["file"]))
                if "gzip" in p:
                    with open(os.path.join(site, p["gzip"]["file"]), "rb") as f:
                        self.assertEqual(gzip.decompress(f.read()), blob)
                for rel, offset, size in p["files"]:
                    got[rel] = blob[offset:offset + size]
            self.assertNotIn("fonts/README.txt", got)
            self.assertEqual(got["data/LevelInfo.plist"], files["data/LevelInfo.plist"])
            for img in ("images/SP_Bg.png", "images/View_2_Bg.png"):
                self.assertEqual((got[img][:4], got[img][8:12]), (b"RIFF", b"WEBP"), img)
            # the same root again: the same packs, nothing converted anew
            before = sorted(os.listdir(work))
            self.assertEqual(web_packs.build(root, site, work, 2), listing)
            self.assertEqual(sorted(os.listdir(work)), before)


if __name__ == "__main__":
    unittest.main()
