#!/usr/bin/env python3
"""Checks a built asset root against the list of names the game can ask for.

    check_assets.py --root <build>/assets --manifest assets/manifest.txt

Every name is resolved as the game's file lookup does it: the alias table "aliases.plist" of the
root first, then the search paths "", images/, sounds/, fonts/, particles/, data/; an image packed
on a texture atlas page resolves through the atlas manifest images/atlas.json, whose pages must
exist at their stated sizes with every rectangle inside (and an image trimmed of its transparent
margin cut from inside its original, whose size is the one checked). Beyond being
there, files must be what their name says: PNGs of the stated size, MP3s with real audio frames
(and long enough where asked), fonts that are TrueType/OpenType files, particle files that parse,
use only known keys and name a texture that resolves, and a level file whose decorative objects
and backgrounds resolve. Every problem is printed with the name; the exit status is 1 if any.
"""

import argparse
import json
import os
import plistlib
import re
import struct
import sys

SEARCH_PATHS = ["", "images/", "sounds/", "fonts/", "particles/", "data/"]

PARTICLE_KEYS = {
    "texture", "duration", "maxParticles", "emissionRate", "lifespan", "lifespanVariance", "angle",
    "angleVariance", "speed", "speedVariance", "gravityX", "gravityY", "radialAccel", "radialAccelVariance",
    "tangentialAccel", "tangentialAccelVariance", "startSize", "startSizeVariance", "endSize", "endSizeVariance",
    "startSpin", "startSpinVariance", "endSpin", "endSpinVariance", "startColor", "startColorVariance", "endColor",
    "endColorVariance", "sourcePositionVarianceX", "sourcePositionVarianceY", "blendAdditive",
}
COLOR_KEYS = {"startColor", "startColorVariance", "endColor", "endColorVariance"}

RANGE_RE = re.compile(r"^\d+(\.\.\d+)?(,\d+(\.\.\d+)?)*$")
OPTION_RE = re.compile(r"^(size|min_seconds|optional)(=\S*)?$")


class Entry:
    def __init__(self, line_no, name, numbers, options):
        self.line_no, self.name, self.numbers, self.options = line_no, name, numbers, options

    def names(self):
        if "%d" in self.name:
            return [self.name.replace("%d", str(n)) for n in self.numbers]
        return [self.name]


def parse_range(text):
    out = []
    for part in text.split(","):
        if ".." in part:
            a, b = (int(x) for x in part.split(".."))
            if b < a:
                raise ValueError("range %s runs backwards" % part)
            out.extend(range(a, b + 1))
        else:
            out.append(int(part))
    return out


def parse_manifest(text):
    """Entries of the manifest; raises ValueError naming the line of a malformed one."""
    entries = []
    for no, raw in enumerate(text.splitlines(), 1):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        tokens = line.split()
        numbers, options = None, {}
        # options and the range stand at the end; names may contain blanks
        while len(tokens) > 1:
            t = tokens[-1]
            if OPTION_RE.match(t):
                k, _, v = t.partition("=")
                options[k] = v
            elif RANGE_RE.match(t) and numbers is None:
                numbers = parse_range(t)
            else:
                break
            tokens.pop()
        name = " ".join(tokens)
        if ("%d" in name) != (numbers is not None):
            raise ValueError("line %d: '%s' %s" % (no, name, "needs a range for %d" if numbers is None
                                                    else "has a range but no %d"))
        entries.append(Entry(no, name, numbers or [], options))
    return entries


class Root:
    def __init__(self, root):
        self.root = root
        self.aliases = {}
        self.problems = []
        path = os.path.join(root, "aliases.plist")
        if os.path.exists(path):
            try:
                with open(path, "rb") as f:
                    data = plistlib.load(f)
                if not isinstance(data, dict):
                    raise ValueError("root is not a dict")
                self.aliases = {str(k): str(v) for k, v in data.items()}
            except Exception as e:
                self.problems.append("aliases.plist: unreadable (%s)" % e)
        for name, target in sorted(self.aliases.items()):
            if not os.path.isfile(os.path.join(root, target)):
                self.problems.append("alias '%s' -> '%s': target missing" % (name, target))
        self.packed = {}  # image name -> (w, h) on its atlas page
        self.load_atlas()

    def load_atlas(self):
        path = self.resolve("atlas.json")
        if path is None:
            return
        try:
            with open(path, encoding="utf-8") as f:
                pages = json.load(f)["pages"]
        except (OSError, ValueError, KeyError, TypeError) as e:
            self.problems.append("atlas.json: unreadable (%s)" % e)
            return
        for page in pages:
            file = page.get("file", "?")
            full = os.path.join(self.root, file)
            size = png_size(full) if os.path.isfile(full) else None
            if size is None:
                self.problems.append("atlas page %s: missing or not a PNG" % file)
                continue
            if list(size) != list(page.get("size", [])):
                self.problems.append("atlas page %s: %dx%d, the manifest says %s" % (file, size[0], size[1], page.get("size")))
            for name, entry in sorted(page.get("images", {}).items()):
                problem = atlas_entry_problem(entry, size)
                if problem:
                    self.problems.append("atlas page %s: %s %s" % (file, name, problem))
                elif name in self.packed:
                    self.problems.append("atlas: %s is packed twice" % name)
                else:
                    # An image cut from its transparent margin is still its original size to the game.
                    self.packed[name] = tuple(entry[6:8]) if len(entry) == 8 else tuple(entry[2:4])

    def image_size(self, name):
        """(w, h) of an image, packed or a file; None when it is not a readable PNG."""
        if name in self.packed:
            return self.packed[name]
        path = self.resolve(name)
        return png_size(path) if path else None

    def resolve(self, name):
        if name in getattr(self, "packed", {}):
            return "atlas:" + name
        if name in self.aliases:
            p = os.path.join(self.root, self.aliases[name])
            return p if os.path.isfile(p) else None
        for sp in SEARCH_PATHS:
            p = os.path.join(self.root, sp + name)
            if os.path.isfile(p):
                return p
        return None


def atlas_entry_problem(entry, page_size):
    """What is wrong with an image's atlas entry, [x, y, w, h] or [x, y, w, h, ox, oy, W, H] (the
    rectangle kept from a W x H original at ox, oy); None when nothing is."""
    if not isinstance(entry, list) or len(entry) not in (4, 8) or not all(
            isinstance(v, int) and not isinstance(v, bool) for v in entry):
        return "has the entry %r, not 4 or 8 whole numbers" % (entry,)
    x, y, w, h = entry[:4]
    if x < 0 or y < 0 or w <= 0 or h <= 0 or x + w > page_size[0] or y + h > page_size[1]:
        return "lies outside the page"
    if len(entry) == 8:
        ox, oy, full_w, full_h = entry[4:]
        if ox < 0 or oy < 0 or ox + w > full_w or oy + h > full_h:
            return "is cut from outside its %dx%d original (at %d,%d)" % (full_w, full_h, ox, oy)
    return None


# ------------------------------------------------------------------ content checks

def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if len(head) < 24 or head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


_MP3_RATES = {3: (44100, 48000, 32000), 2: (22050, 24000, 16000), 0: (11025, 12000, 8000)}
_MP3_BITRATES_V1_L3 = (0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320)
_MP3_BITRATES_V2_L3 = (0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160)


def mp3_seconds(path):
    """Duration by walking the MPEG audio frames (Layer III); None if there are none."""
    with open(path, "rb") as f:
        data = f.read()
    i = 0
    if data[:3] == b"ID3" and len(data) >= 10:
        size = (data[6] << 21) | (data[7] << 14) | (data[8] << 7) | data[9]
        i = 10 + size
    frames, seconds = 0, 0.0
    while i + 4 <= len(data):
        h = struct.unpack(">I", data[i:i + 4])[0]
        if (h >> 21) & 0x7FF != 0x7FF:
            if frames:
                break
            i += 1
            continue
        version, layer = (h >> 19) & 3, (h >> 17) & 3
        br_idx, sr_idx, pad = (h >> 12) & 0xF, (h >> 10) & 3, (h >> 9) & 1
        if version == 1 or layer != 1 or br_idx in (0, 15) or sr_idx == 3:
            if frames:
                break
            i += 1
            continue
        rate = _MP3_RATES[version][sr_idx]
        if version == 3:
            bitrate = _MP3_BITRATES_V1_L3[br_idx] * 1000
            size, samples = 144 * bitrate // rate + pad, 1152
        else:
            bitrate = _MP3_BITRATES_V2_L3[br_idx] * 1000
            size, samples = 72 * bitrate // rate + pad, 576
        frames += 1
        seconds += samples / rate
        i += size
    return seconds if frames else None


def font_ok(path):
    with open(path, "rb") as f:
        magic = f.read(4)
    return magic in (b"\x00\x01\x00\x00", b"OTTO", b"true")


def check_particles(root, name, path, problems):
    try:
        with open(path, "rb") as f:
            data = plistlib.load(f)
    except Exception as e:
        problems.append("%s: not a readable property list (%s)" % (name, e))
        return
    if not isinstance(data, dict):
        problems.append("%s: root is not a dict" % name)
        return
    for key in sorted(set(data) - PARTICLE_KEYS):
        problems.append("%s: unknown key '%s'" % (name, key))
    for key in sorted(COLOR_KEYS & set(data)):
        v = data[key]
        if not (isinstance(v, list) and len(v) == 4 and all(isinstance(x, (int, float)) for x in v)):
            problems.append("%s: '%s' is not 4 numbers" % (name, key))
    tex = data.get("texture")
    if tex is not None:
        if not isinstance(tex, str) or not root.resolve(tex):
            problems.append("%s: texture '%s' not found" % (name, tex))
        elif root.image_size(tex) is None:
            problems.append("%s: texture '%s' is not a PNG" % (name, tex))


def check_levels(root, name, path, problems):
    try:
        with open(path, "rb") as f:
            data = plistlib.load(f)
    except Exception as e:
        problems.append("%s: not a readable property list (%s)" % (name, e))
        return
    wanted = set()
    for key, level in data.items() if isinstance(data, dict) else []:
        if not isinstance(level, dict):
            continue
        try:
            bg = int(float(str(level.get("BG_INT", "0"))))
            wanted.add(("View_%d_Bg.png" % bg, key))
        except ValueError:
            problems.append("%s: %s has BG_INT '%s'" % (name, key, level.get("BG_INT")))
        objects = level.get("Object", {})
        for obj in (objects.values() if isinstance(objects, dict) else []):
            if isinstance(obj, dict) and "Name" in obj:
                wanted.add((str(obj["Name"]), key))
    seen = set()
    for img, key in sorted(wanted):
        if img not in seen and not root.resolve(img):
            problems.append("%s: %s names '%s', which is missing" % (name, key, img))
            seen.add(img)


def check(root_dir, entries):
    root = Root(root_dir)
    problems = list(root.problems)
    notes = []
    count = 0
    for e in entries:
        for name in e.names():
            count += 1
            path = root.resolve(name)
            if path is None:
                if "optional" in e.options:
                    notes.append("%s: not built yet (optional)" % name)
                else:
                    problems.append("%s: missing (manifest line %d)" % (name, e.line_no))
                continue
            low = path.lower()
            if low.endswith(".png"):
                size = root.image_size(name)
                if size is None:
                    problems.append("%s: not a PNG" % name)
                elif "size" in e.options:
                    w, h = (int(x) for x in e.options["size"].split("x"))
                    if size != (w, h):
                        problems.append("%s: %dx%d, expected %dx%d" % (name, size[0], size[1], w, h))
            elif low.endswith(".mp3"):
                secs = mp3_seconds(path)
                if secs is None:
                    problems.append("%s: no MP3 audio frames" % name)
                elif "min_seconds" in e.options and secs < float(e.options["min_seconds"]):
                    problems.append("%s: %.1f s long, at least %s s wanted" % (name, secs, e.options["min_seconds"]))
            elif low.endswith((".ttf", ".otf")):
                if not font_ok(path):
                    problems.append("%s: not a TrueType/OpenType font" % name)
            elif low.endswith(".plist"):
                if os.path.basename(path) == "LevelInfo.plist":
                    check_levels(root, name, path, problems)
                else:
                    check_particles(root, name, path, problems)
    return count, problems, notes


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--root", required=True)
    ap.add_argument("--manifest", required=True)
    a = ap.parse_args()
    try:
        with open(a.manifest, encoding="utf-8") as f:
            entries = parse_manifest(f.read())
    except (OSError, ValueError) as e:
        print("asset check: %s: %s" % (a.manifest, e), file=sys.stderr)
        return 1
    if not os.path.isdir(a.root):
        print("asset check: no asset root at %s" % a.root, file=sys.stderr)
        return 1
    count, problems, notes = check(a.root, entries)
    for n in notes:
        print("note: " + n)
    for p in problems:
        print("MISSING/BAD: " + p)
    print("asset check: %d names, %d problems" % (count, len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
