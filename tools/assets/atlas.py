"""Texture atlases: the images a screen (or a use shared by screens) draws, packed onto pages.

A frame that draws from one page draws in one batch, whichever of its images each quad shows, so
the play field with its planes, shadows, dots, runways and objects costs a handful of draw calls
instead of one per change of image. Pages follow use, not the alphabet: a screen keeps only its
own pages resident, and an image two screens share lives on the "common" page.

Each packed image is extruded: its border pixels repeat ring by ring around it, so filtering at
its edge (a plane scaled down, a sprite at half a pixel) reads its own colours, never a
neighbour's. Full-screen pictures stay files of their own: they fill a page alone anyway.

The manifest (images/atlas.json) names every page with its use, size and images:

    {"version": 1, "extrude": 2,
     "pages": [{"file": "images/atlas/play-1.png", "use": "play", "size": [W, H],
                "images": {"DOT.png": [x, y, w, h], ...}}, ...]}

Rectangles are in page pixels, without the extrusion. The engine resolves an image name through
it first; a name it does not list is a file of its own under images/. Tools that split the
asset root by use (packs for the browser) read the same manifest: pages by use.

Transparent margins are not packed: only the bounding box of an image's pixels with any alpha,
grown by one pixel where the image has room, goes on the page (the pixel of margin keeps what
bilinear filtering reads at the edge as the file would give it; a fully transparent image keeps
one transparent pixel). Such an image's entry says where its rectangle lies in the original:

    "Use_Plane_1.png": [x, y, w, h, ox, oy, W, H]

x, y, w, h the kept rectangle on the page, ox, oy its top-left in the W x H original
(0 <= ox, ox + w <= W, likewise for y). An image with nothing to trim keeps the 4-number form.
"""

import fnmatch
import json
import os
import re
import struct
import subprocess

# The first use whose patterns match an image takes it. Images too large for a page of their
# own use (MAX_SIDE) stay files.
USES = [
    # On more than one screen: kept out of any one screen's page, so a screen that shows one of
    # these does not keep another screen's page resident.
    ("common", ["COIN.png", "setting_Back.png", "Particle_Star.png",  # the landing burst's star
                "Save_Notice_Board.png"]),  # over any screen, the splash's too
    # The banner's place and the advert offer's buttons: in play, on the wheel and in the coin shop.
    ("advert", ["Ad_Size.png", "Watch_Close_Btn.png", "Watch_Now_Btn.png"]),
    # Each plane model with its shadow and rotor frames: a level shows the models its runways
    # take, not the whole hangar. The page is named by the model's number.
    ("plane-%s", re.compile(r"Use_Plane_(?:Sadow_)?(\d+)(?:_\d+)?\.png$")),
    # The play field: every level draws these, so a busy field is a few batches.
    # Runways: one airfield shows the wide ones or (on the narrow strips' background) the narrow.
    ("roads", ["ROAD_[0-9].png"]),
    ("roads-narrow", ["ROAD_[0-9]_1.png"]),
    # Objects on the ground: every field stands a few of them, drawn first, in one batch.
    ("objects", ["Obj_*.png"]),
    ("play", ["DOT.png", "Cloud.png", "Coin_play*.png", "PAUSE_BUTTON.png", "Road_Hint_*.png",
              "Particle_*.png", "Runway_Digit_*.png", "Arrival_Marker_*.png", "Near_Miss_Ring.png",
              "Fast_Forward*.png", "Conflict_Marker.png", "Line_Cross_Mark.png", "Landing_Zone_*.png", "Snap_Flash.png"]),
    ("tutorial", ["Tutorial_Hand.png"]),  # the first level's, until its first landing
    # Each popup of the field on a page of its own (its board a file beside it): the result
    # popup's is decoded as the level loads (its frame must not decode), the pause popup's when
    # it opens.
    ("result", ["View_Popup.png", "View_Btn_*.png", "Line_Poup.png", "Poup_Rounded.png", "Replay_Button.png"]),  # and the badge
    ("replay", ["Replay_*.png"]),  # the crash replay's frame, only once it is asked for
    ("pause", ["Play_Popup.png", "Poup_Btn_*.png"]),
    ("menu", ["mainscreen_*.png", "Main_Screen_Plane_*.png", "Leader_Btn.png", "Shop_Btn.png", "Level_Spiner_*.png",
              "Stars_Total.png", "Endless_Btn.png"]),
    # The endless mode's airfield choice (its cards' small fields) and its result popup.
    ("endless-choice", ["Endless_Title.png", "Endless_Card.png", "Endless_Best_Badge.png", "Endless_Field_*.png",
                        "Endless_Arrow_*.png"]),
    ("endless-result", ["Endless_Popup.png", "Endless_Btn_*.png"]),
    ("map", ["Level_Cercal.png", "Level_Done_Badge.png", "Level_Star_*.png", "Level_PLAIN.png", "start_Text.png", "End_Text.png",
             "setting_Home.png", "Map_Chapter_*.png"]),
    ("loading", ["SP_*.png", "LOADING.png"]),
    ("shop", ["Shop_*.png"]),
    ("coinshop", ["Coin_Shop_*.png", "Coin_Level_*.png", "MN_media*.png"]),
    ("coinshop-video", ["Watch_Popup.png"]),  # the video offer, only once it is tapped
    # The wheel, and the card that shows the prize and the time to the next spin: never both at once.
    ("wheel", ["Daily_Reword_*.png", "Level_btn_Home.png"]),
    ("wheel-card", ["EarnCoin_*.png", "sp_SpinWheel*.png", "MN_coin_box.png", "MN_red.png"]),
    ("rate", ["RP_*.png", "Rate_*.png"]),
    # New art no use names yet still batches with its like; give it its screen's use above.
    ("other", ["*.png"]),
]

MAX_PAGE = 2048   # the side every phone's GPU takes
MAX_SIDE = 720    # larger images stay files of their own
# Popup boards: each is most of its popup's pixels, and decoded alone it is no larger a block
# than the file; on a page with the popup's buttons it would be the largest decode of its level.
FILES = ["View_Popup.png", "Play_Popup.png", "watch_reword_Popup.png"]
EXTRUDE = 2       # rings of border pixels around each image
MANIFEST = "atlas.json"
PAGE_DIR = "atlas"


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if len(head) < 24 or head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def use_of(name, size):
    if size is None or max(size) > MAX_SIDE or name in FILES:
        return None
    for use, patterns in USES:
        if isinstance(patterns, re.Pattern):
            m = patterns.match(name)
            if m:
                return use % m.group(1)
        elif any(fnmatch.fnmatch(name, p) for p in patterns):
            return use
    return None


def _maxrects(width, height, names, sizes, pad):
    """MaxRects, best short side fit: {name: (x, y, w, h)} placed on a width x height page and
    the names that did not fit."""
    free = [(0, 0, width, height)]
    placed, left = {}, []
    for n in names:
        w, h = sizes[n][0] + 2 * pad, sizes[n][1] + 2 * pad
        best = None
        for fx, fy, fw, fh in free:
            if w <= fw and h <= fh:
                short, long_ = min(fw - w, fh - h), max(fw - w, fh - h)
                score = (short, long_, fy, fx)
                if best is None or score < best[0]:
                    best = (score, fx, fy)
        if best is None:
            left.append(n)
            continue
        _, x, y = best
        placed[n] = (x + pad, y + pad, sizes[n][0], sizes[n][1])
        # Split every free rectangle the new one overlaps, then drop those inside others.
        split = []
        for fx, fy, fw, fh in free:
            if x >= fx + fw or x + w <= fx or y >= fy + fh or y + h <= fy:
                split.append((fx, fy, fw, fh))
                continue
            if x > fx:
                split.append((fx, fy, x - fx, fh))
            if x + w < fx + fw:
                split.append((x + w, fy, fx + fw - x - w, fh))
            if y > fy:
                split.append((fx, fy, fw, y - fy))
            if y + h < fy + fh:
                split.append((fx, y + h, fw, fy + fh - y - h))
        free = [a for i, a in enumerate(split)
                if not any(j != i and b[0] <= a[0] and b[1] <= a[1] and b[0] + b[2] >= a[0] + a[2]
                           and b[1] + b[3] >= a[1] + a[3] and (b != a or j < i) for j, b in enumerate(split))]
    return placed, left


def pack(sizes, max_side=MAX_PAGE, pad=EXTRUDE):
    """Packs {name: (w, h)} into pages [(width, height, {name: (x, y, w, h)})].

    Largest first by MaxRects; page sizes from small to max_side are tried and the smallest
    that takes everything left wins (or, if none does, the one that takes the most).
    Deterministic: ties go by name."""
    for n, (w, h) in sizes.items():
        if w + 2 * pad > max_side or h + 2 * pad > max_side:
            raise ValueError("%s (%dx%d) does not fit a %d page" % (n, w, h, max_side))
    names = sorted(sizes, key=lambda n: (-max(sizes[n]), -(sizes[n][0] * sizes[n][1]), n))
    area = sum((w + 2 * pad) * (h + 2 * pad) for w, h in sizes.values())
    candidates = sorted({(w, h) for w in range(128, max_side + 1, 64) for h in range(128, max_side + 1, 64)
                         if w * h >= min(area, max_side * max_side)}, key=lambda s: (s[0] * s[1], max(s), s))
    pages = []
    while names:
        best = None
        for w, h in candidates:
            placed, left = _maxrects(w, h, names, sizes, pad)
            if not left:
                best = (placed, left)
                break
            if placed and (best is None or len(placed) > len(best[0])):
                best = (placed, left)
        placed, left = best
        used_w = max(r[0] + r[2] + pad for r in placed.values())
        used_h = max(r[1] + r[3] + pad for r in placed.values())
        # Sides a multiple of 4: some GPUs want rows aligned, and it costs nothing.
        pages.append(((used_w + 3) // 4 * 4, (used_h + 3) // 4 * 4, placed))
        names = left
    return pages


def compose(page_w, page_h, placed, paths, out_path, pad=EXTRUDE, convert="convert", offsets=None):
    """Writes one page: every image at its place, its border repeated pad pixels around it.

    offsets: {name: (ox, oy)} of the images cut from their original, the placed size from there."""
    offsets = offsets or {}
    argv = [convert, "-size", "%dx%d" % (page_w, page_h), "xc:none"]
    for name, (x, y, w, h) in sorted(placed.items(), key=lambda kv: (kv[1][1], kv[1][0])):
        cut = []
        if name in offsets:
            cut = ["+repage", "-crop", "%dx%d+%d+%d" % (w, h, offsets[name][0], offsets[name][1]), "+repage"]
        argv += ["(", paths[name]] + cut + ["-set", "option:distort:viewport",
                 "%dx%d-%d-%d" % (w + 2 * pad, h + 2 * pad, pad, pad),
                 "-virtual-pixel", "Edge", "-filter", "point", "-distort", "SRT", "0", "+repage", ")",
                 "-geometry", "+%d+%d" % (x - pad, y - pad), "-composite"]
    argv += ["-define", "png:color-type=6", "-strip", out_path]
    r = subprocess.run(argv, capture_output=True, text=True, check=False)
    problems = []
    if r.returncode != 0:
        problems.append("convert exit status %d" % r.returncode)
    if r.stderr.strip():
        problems.append(r.stderr.strip())
    return problems


# The bounding box of the non-zero alpha, by ImageMagick's %@. That trims whatever matches the
# corners, so the alpha gets a black (transparent) ring first: an image opaque at its corners
# would otherwise measure its transparent inside, and a uniformly opaque one (rsvg-convert
# writes fully opaque art as RGB, the banner's place among it) would measure as empty. "-alpha
# set" says outright that a file without an alpha channel is opaque.
_BOX_OPS = ["+repage", "-alpha", "set", "-alpha", "extract", "-bordercolor", "black", "-border", "1",
            "-format", "%@\\n", "info:"]
_BOX_RE = re.compile(r"(\d+)x(\d+)\+(\d+)\+(\d+)")
# What ImageMagick says of an image with nothing in it: no problem, the fully transparent one.
_NOTHING_BOUNDED = "geometry does not contain image"


def _alpha_boxes(paths, convert):
    """[(w, h, x, y)] of the non-zero alpha of each file (x, y one more for the ring; 0x0 when
    fully transparent), all from one convert run; or None and what went wrong."""
    try:
        r = subprocess.run([convert] + paths + _BOX_OPS, capture_output=True, text=True, errors="replace", check=False)
    except OSError as e:
        return None, "cannot run %s (%s)" % (convert, e)
    noise = [line.strip() for line in r.stderr.splitlines() if line.strip() and _NOTHING_BOUNDED not in line]
    lines = r.stdout.split()
    if r.returncode != 0 or noise:
        return None, "; ".join(noise) or "convert exit status %d" % r.returncode
    if len(lines) != len(paths) or not all(_BOX_RE.fullmatch(line) for line in lines):
        return None, "convert printed %r" % r.stdout.strip()[:200]
    return [tuple(int(v) for v in _BOX_RE.fullmatch(line).groups()) for line in lines], None


def kept_rects(images, sizes, convert="convert"):
    """{name: (ox, oy, w, h)}: the part of each image that goes on a page, and the problems.

    sizes: {name: (W, H)} of the originals. The alpha's bounding box grown by one pixel within the
    image; one transparent pixel of an image with nothing in it. An image that cannot be measured
    is kept whole and named among the problems."""
    names = sorted(sizes)
    if not names:
        return {}, []
    boxes, _ = _alpha_boxes([os.path.abspath(images[n]) for n in names], convert)
    problems = []
    if boxes is None:
        # One unreadable file fails the whole run: measure each on its own to name it.
        boxes = []
        for n in names:
            box, why = _alpha_boxes([os.path.abspath(images[n])], convert)
            boxes.append(box[0] if box else None)
            if box is None:
                problems.append("%s: cannot find its transparent margin (%s); packed whole" % (n, why))
    kept = {}
    for n, box in zip(names, boxes):
        W, H = sizes[n]
        kept[n] = (0, 0, W, H)
        if box is None:
            continue
        w, h, x, y = box
        x, y = x - 1, y - 1  # the ring's pixel off
        if w == 0 or h == 0:
            kept[n] = (0, 0, 1, 1)
        elif x < 0 or y < 0 or x + w > W or y + h > H:
            problems.append("%s: alpha bounds %dx%d+%d+%d outside its %dx%d; packed whole" % (n, w, h, x, y, W, H))
        else:
            x0, y0 = max(0, x - 1), max(0, y - 1)
            kept[n] = (x0, y0, min(W, x + w + 1) - x0, min(H, y + h + 1) - y0)
    return kept, problems


def plan(images):
    """{name: path} -> ({use: {name: (w, h)}}, [standalone names])."""
    by_use, alone = {}, []
    for name in sorted(images):
        size = png_size(images[name])
        use = use_of(name, size)
        if use is None:
            alone.append(name)
        else:
            by_use.setdefault(use, {})[name] = size
    return by_use, alone


def use_order(use):
    """Pages in the manifest go by their rule's place in USES, then by name (numbers as numbers)."""
    for i, (pattern, _) in enumerate(USES):
        if pattern == use or ("%s" in pattern and re.fullmatch(re.escape(pattern).replace("%s", r"(\d+)"), use)):
            digits = re.findall(r"\d+", use)
            return (i, int(digits[-1]) if digits and "%s" in pattern else 0, use)
    return (len(USES), 0, use)


def build(images, img_dir, convert="convert"):
    """Packs the images of each use into img_dir/atlas/ and writes img_dir/atlas.json.

    Returns (manifest dict, standalone names, problems). Pages are written only when their
    content changed (the manifest keeps a hash of what made each)."""
    import hashlib

    by_use, alone = plan(images)
    kept, problems = kept_rects(images, {n: size for use in by_use.values() for n, size in use.items()}, convert)
    page_dir = os.path.join(img_dir, PAGE_DIR)
    os.makedirs(page_dir, exist_ok=True)
    old = {}
    try:
        with open(os.path.join(img_dir, MANIFEST), encoding="utf-8") as f:
            old = {p["file"]: p.get("source", "") for p in json.load(f).get("pages", [])}
    except (OSError, ValueError, AttributeError, KeyError, TypeError):
        pass
    manifest = {"version": 1, "extrude": EXTRUDE, "pages": []}
    wanted = set()
    for use in sorted(by_use, key=use_order):
        whole = by_use[use]
        cut = {n: kept[n][:2] for n in whole if kept[n] != (0, 0) + tuple(whole[n])}
        for i, (w, h, placed) in enumerate(pack({n: kept[n][2:] for n in whole}), 1):
            rel = "images/%s/%s-%d.png" % (PAGE_DIR, use, i)
            out = os.path.join(page_dir, "%s-%d.png" % (use, i))
            wanted.add(os.path.basename(out))
            digest = hashlib.sha256()
            for name in sorted(placed):
                digest.update(name.encode() + repr(placed[name]).encode() + repr(kept[name]).encode())
                with open(images[name], "rb") as f:
                    digest.update(hashlib.sha256(f.read()).digest())
            source = digest.hexdigest()
            if old.get(rel) != source or not os.path.exists(out):
                tmp = out + ".part.png"
                p = compose(w, h, placed, images, tmp, convert=convert, offsets=cut)
                if p or not os.path.exists(tmp):
                    problems += ["%s: %s" % (rel, x) for x in (p or ["no output"])]
                    if os.path.exists(tmp):
                        os.remove(tmp)
                    source = ""
                else:
                    os.replace(tmp, out)
            entries = {n: list(r) + (list(cut[n]) + list(whole[n]) if n in cut else []) for n, r in sorted(placed.items())}
            manifest["pages"].append({"file": rel, "use": use, "size": [w, h], "source": source, "images": entries})
    for name in os.listdir(page_dir):
        if name not in wanted:
            os.remove(os.path.join(page_dir, name))
    return manifest, alone, problems


def pages_by_use(manifest):
    """{use: [page file, ...]}: what a pack of one use has to carry."""
    out = {}
    for p in manifest.get("pages", []):
        out.setdefault(p["use"], []).append(p["file"])
    return out
