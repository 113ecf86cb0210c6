#!/usr/bin/env python3
"""Packs the built asset root for the browser: files grouped by use, each group one download.

    web_packs.py --root <build>/assets --out <site> [--work DIR] [--jobs N]

A phone's first download is what the first screens need; the rest follows in the background
and a screen that needs a pack not there yet waits behind the splash or the loading screen.

- images become WebP (lossy, alpha kept): the browser decodes them with its own decoder;
- sounds are encoded again as MP3 (every phone browser plays it) at 64 kbit/s, the music at
  96 kbit/s: smaller than the desktop's files, which stay as they are;
- fonts keep the letters the game can show (Latin, its punctuation) and lose their hinting,
  which the browser's rasteriser does not use: a tenth of their size;
- level data, particle files and the alias table go as they are.

Writes <site>/packs/<name>-<hash>.pack (the files one after another) and <site>/packs.json:
{"version", "packs": [{"name", "file", "bytes", "files": [[path, offset, size], ...],
"gzip": {"file", "bytes"} where it pays}]} in the order the page loads them. A file's path is its place under the asset root; the page writes it
there in the game's file system. Converted outputs are cached in the work folder by the hash of
their input, so a rebuild converts only what changed.
"""

import argparse
import concurrent.futures
import fnmatch
import gzip
import hashlib
import importlib.util
import json
import os
import plistlib
import re
import subprocess
import sys

# (pack, patterns under the asset root); the first pack with a matching pattern takes a file.
# "launch" is loaded before the game starts (the splash), "main" right after it (the main screen);
# the level file goes with the play field, the only screen that reads it;
# anything no rule names goes into "main" too, so new art is never missing from a screen.
RULES = [
    ("launch", ["aliases.plist", "fonts/*", "data/platform.plist", "particles/*", "images/atlas.json", "images/SP_*",
                "images/LOADING.png", "images/Ad_Size.png", "images/Save_Notice_Board.png"]),
    ("main", ["images/mainscreen_*", "images/Leader_Btn.png", "images/Shop_Btn.png", "images/Level_Spiner_*",
              "images/Main_Screen_Plane_*", "images/RP_*", "images/Rate_Close_Button.png", "images/Particle_*",
              "images/COIN.png",
              # the advert offer: in play, on the spin wheel and in the coin shop
              "images/Watch_Close_Btn.png", "images/Watch_Now_Btn.png"]),
    ("music", ["sounds/bg_music.mp3"]),
    ("sounds", ["sounds/*"]),
    ("maps", ["images/Level_Bg_*", "images/Level_Cercal.png", "images/Level_PLAIN.png", "images/start_Text.png",
              "images/End_Text.png", "images/setting_Home.png"]),
    ("play", ["data/LevelInfo.plist", "images/Use_Plane_*", "images/ROAD_*", "images/Road_Hint_*", "images/DOT.png", "images/Coin_play*",
              "images/Cloud.png", "images/PAUSE_BUTTON.png", "images/Obj_*", "images/Play_Popup.png",
              "images/Poup_*", "images/View_Popup.png", "images/View_Btn_*", "images/Line_Poup.png",
              "images/watch_reword_Popup.png"]),
    # one pack per play-field background: "level-<n>" holds View_<n>_Bg.png
    ("level-*", ["images/View_*_Bg.png"]),
    ("shops", ["images/Shop_*", "images/Daily_Reword_*", "images/EarnCoin_*", "images/Level_btn_Home.png",
               "images/MN_*", "images/Coin_Level_*", "images/BG_BLACK.png", "images/Coin_Shop_*",
               "images/Watch_Popup.png", "images/sp_SpinWheelDonePopup*", "images/setting_Back.png"]),
]
FALLBACK = "main"
# Texture atlas pages (images/atlas.json, made by atlas.py) go whole, by the use the manifest
# gives each: a page is one picture, so its pack is that of the screens that show it.
PAGE_PACKS = {"loading": "launch", "common": "launch", "advert": "launch", "menu": "main", "rate": "main", "other": "main",
              "map": "maps", "endless-choice": "main", "endless-result": "play", "play": "play", "roads*": "play", "objects*": "play", "tutorial": "play", "plane-*": "play", "result": "play", "pause": "play", "shop": "shops", "coinshop*": "shops", "wheel*": "shops"}
ATLAS = "images/atlas.json"
# Skipped: the licences travel with the sources, not in every phone's download.
SKIP = ["fonts/*.txt"]

WEBP_QUALITY = "85"
EFFECT_KBPS = "64"
MUSIC_KBPS = "96"
MUSIC = {"sounds/bg_music.mp3"}
FONT_LETTERS = "U+0020-007E,U+00A0-00FF,U+2010-2027,U+2030-203A,U+20AC,U+2122"


def font_python():
    """A Python with fontTools: this one, or Debian's (python3-fonttools) when this is another."""
    if importlib.util.find_spec("fontTools"):
        return sys.executable
    return "/usr/bin/python3"


def sha(data):
    return hashlib.sha256(data).hexdigest()


def atlas_pages(root):
    """{page file: use} of the asset root's atlas manifest (none without one)."""
    try:
        with open(os.path.join(root, ATLAS), encoding="utf-8") as f:
            pages = json.load(f).get("pages", [])
        return {p["file"]: p.get("use", "") for p in pages if isinstance(p, dict) and isinstance(p.get("file"), str)}
    except (OSError, ValueError, AttributeError):
        return {}


def pack_of(rel, pages=None):
    if pages and rel in pages:
        use = pages[rel]
        for pattern, pack in PAGE_PACKS.items():
            if fnmatch.fnmatchcase(use, pattern):
                return pack
        return FALLBACK
    for name, patterns in RULES:
        for p in patterns:
            if fnmatch.fnmatchcase(rel, p):
                if name == "level-*":
                    return "level-" + re.match(r"images/View_(\d+)_Bg\.png$", rel).group(1)
                return name
    return FALLBACK


def list_root(root):
    out = []
    for base, dirs, files in os.walk(root):
        dirs.sort()
        for f in sorted(files):
            rel = os.path.relpath(os.path.join(base, f), root).replace(os.sep, "/")
            if not any(fnmatch.fnmatchcase(rel, p) for p in SKIP) and not rel.endswith((".tmp", ".part")):
                out.append(rel)
    return out


def level_background_order(root):
    """Background numbers in the order the levels first use them (the first level's first)."""
    try:
        with open(os.path.join(root, "data", "LevelInfo.plist"), "rb") as f:
            levels = plistlib.load(f)
    except (OSError, plistlib.InvalidFileException, ValueError) as e:
        print("web_packs: cannot read the level file (%s): backgrounds load in number order" % e, file=sys.stderr)
        return []
    order = []
    keys = sorted((k for k in levels if re.fullmatch(r"Level_info_\d+", k)), key=lambda k: int(k.split("_")[-1]))
    for k in keys:
        entry = levels[k]
        bg = entry.get("BG_INT") if isinstance(entry, dict) else None
        if isinstance(bg, int) and bg not in order:
            order.append(bg)
    return order


def converter(rel):
    """The command that makes the page's copy of a file, or None to ship it as it is."""
    if rel.endswith(".png"):
        return lambda src, dst: ["cwebp", "-quiet", "-q", WEBP_QUALITY, "-alpha_q", "100", "-m", "6",
                                 "-metadata", "none", src, "-o", dst]
    if rel.endswith(".ttf"):
        return lambda src, dst: [font_python(), "-m", "fontTools.subset", src, "--unicodes=" + FONT_LETTERS,
                                 "--no-hinting", "--layout-features=*", "--drop-tables+=FFTM", "--output-file=" + dst]
    if rel.endswith(".mp3"):
        kbps = MUSIC_KBPS if rel in MUSIC else EFFECT_KBPS
        return lambda src, dst: ["sox", "-R", src, "-C", kbps, dst]
    return None


def convert(root, work, rel):
    src = os.path.join(root, rel)
    with open(src, "rb") as f:
        data = f.read()
    make = converter(rel)
    if make is None:
        return data, None
    ext = os.path.splitext(rel)[1] if not rel.endswith(".png") else ".webp"
    key = sha(data + repr(make("in", "out")).encode())
    cached = os.path.join(work, key + ext)
    if not os.path.exists(cached):
        part = cached + ".part" + ext
        r = subprocess.run(make(src, part), capture_output=True, text=True, check=False)
        if r.returncode != 0 or r.stderr.strip() or not os.path.exists(part):
            if os.path.exists(part):
                os.remove(part)
            return None, "%s: %s" % (rel, (r.stderr.strip() or "exit status %d" % r.returncode))
        os.replace(part, cached)
    with open(cached, "rb") as f:
        out = f.read()
    # A converted copy that came out larger (a tiny image) is not worth its conversion.
    if ext == ".mp3" and len(out) >= len(data):
        return data, None
    return out, None


def order_of(names, backgrounds):
    fixed = ["launch", "main", "sounds", "maps", "play"]
    levels = ["level-%d" % n for n in backgrounds if "level-%d" % n in names]
    levels += sorted((n for n in names if n.startswith("level-") and n not in levels), key=lambda n: int(n[6:]))
    rest = ["shops", "music"]
    known = fixed + levels + rest
    return [n for n in known if n in names] + sorted(n for n in names if n not in known)


def write_if_changed(path, data):
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except OSError:
        pass
    with open(path + ".tmp", "wb") as f:
        f.write(data)
    os.replace(path + ".tmp", path)


def build(root, out, work, jobs):
    files = list_root(root)
    os.makedirs(work, exist_ok=True)
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        results = list(pool.map(lambda rel: (rel,) + convert(root, work, rel), files))
    problems = [p for _, _, p in results if p]
    if problems:
        for p in problems:
            print("web_packs: " + p, file=sys.stderr)
        return None
    by_pack = {}
    pages = atlas_pages(root)
    for rel, data, _ in results:
        by_pack.setdefault(pack_of(rel, pages), []).append((rel, data))
    packs_dir = os.path.join(out, "packs")
    os.makedirs(packs_dir, exist_ok=True)
    listing = []
    for name in order_of(set(by_pack), level_background_order(root)):
        blob, entries = bytearray(), []
        for rel, data in by_pack[name]:
            entries.append([rel, len(blob), len(data)])
            blob += data
        digest = sha(bytes(blob))[:10]
        fname = "%s-%s.pack" % (name, digest)
        write_if_changed(os.path.join(packs_dir, fname), bytes(blob))
        entry = {"name": name, "file": "packs/" + fname, "bytes": len(blob), "files": entries}
        # Fonts and the level file shrink to a third: such a pack also goes gzipped, for a server
        # that does not compress it (the page unpacks it with the browser's DecompressionStream).
        packed = gzip.compress(bytes(blob), 9, mtime=0)
        if len(packed) < 0.8 * len(blob):
            gname = "%s-%s.pack.gz" % (name, digest)
            write_if_changed(os.path.join(packs_dir, gname), packed)
            entry["gzip"] = {"file": "packs/" + gname, "bytes": len(packed)}
        listing.append(entry)
    wanted = {os.path.basename(p["file"]) for p in listing} | {
        os.path.basename(p["gzip"]["file"]) for p in listing if "gzip" in p}
    for f in os.listdir(packs_dir):
        # tools/web/precompress.py's brotli copies of the packs stay beside them.
        if f not in wanted and not (f.endswith(".br") and f[:-3] in wanted):
            os.remove(os.path.join(packs_dir, f))
    version = sha("".join(p["file"] for p in listing).encode())[:12]
    write_if_changed(os.path.join(out, "packs.json"),
                     json.dumps({"version": version, "packs": listing}, indent=1).encode())
    return listing


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--root", required=True, help="the built asset root")
    ap.add_argument("--out", required=True, help="the site folder")
    ap.add_argument("--work", help="cache of converted files (default: <out>/../web-packs-work)")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--stamp", help="file written after a successful build")
    a = ap.parse_args()
    out = os.path.abspath(a.out)
    work = os.path.abspath(a.work or os.path.join(os.path.dirname(out), "web-packs-work"))
    listing = build(os.path.abspath(a.root), out, work, a.jobs)
    if listing is None:
        return 1
    total = sum(p["bytes"] for p in listing)
    print("web_packs: %d packs, %d files, %.2f MB" % (len(listing), sum(len(p["files"]) for p in listing), total / 1e6))
    if a.stamp:
        with open(a.stamp, "w") as f:
            f.write("ok\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
