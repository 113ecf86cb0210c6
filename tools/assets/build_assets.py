#!/usr/bin/env python3
"""Builds the runtime asset root from the sources in assets/.

    build_assets.py --src <repo>/assets --out <build>/assets [--work DIR] [--jobs N] [--only GLOB]

- images/: every generator in assets/art/gen/*.py (a module with images() -> {name: svg}) and
  every hand-written assets/art/svg/*.svg, rendered with rsvg-convert in parallel into the work
  folder, then packed onto texture atlas pages by use (images/atlas/, images/atlas.json; see
  atlas.py); images too large for a page, or of no use listed there, are copied as files;
- sounds/: the recipes of assets/sounds/synth.py, synthesised with sox in parallel;
- fonts/, particles/, data/ and aliases.plist: copied.

Incremental: each output remembers the hash of what made it (source text, fonts, tool versions);
an unchanged output is not touched. Outputs whose source disappeared are removed. Any warning
printed by a tool fails the build, so a clean render stays silent.
"""

import argparse
import concurrent.futures
import fnmatch
import hashlib
import importlib.util
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
# the generators are imported from the source tree: leave no caches there
sys.dont_write_bytecode = True
sys.path.insert(0, HERE)
import atlas  # noqa: E402  (beside this script)


def sha(*parts):
    h = hashlib.sha256()
    for p in parts:
        h.update(p if isinstance(p, bytes) else str(p).encode())
        h.update(b"\0")
    return h.hexdigest()


def tool_version(argv):
    try:
        return subprocess.run(argv, capture_output=True, text=True, check=False).stdout.strip()
    except OSError:
        return ""


def write_if_changed(path, data):
    data = data.encode() if isinstance(data, str) else data
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return False
    except OSError:
        pass
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)
    return True


def copy_if_changed(src, dst):
    with open(src, "rb") as f:
        return write_if_changed(dst, f.read())


def sync_dir(src, dst, patterns):
    """Copies matching files of src into dst and drops files of dst no longer in src."""
    os.makedirs(dst, exist_ok=True)
    wanted = set()
    changed = 0
    if os.path.isdir(src):
        for name in sorted(os.listdir(src)):
            full = os.path.join(src, name)
            if os.path.isfile(full) and any(fnmatch.fnmatch(name, p) for p in patterns):
                wanted.add(name)
                changed += copy_if_changed(full, os.path.join(dst, name))
    for name in os.listdir(dst):
        if name not in wanted and os.path.isfile(os.path.join(dst, name)):
            os.remove(os.path.join(dst, name))
            changed += 1
    return changed


def load_module(path, name):
    found = importlib.util.spec_from_file_location(name, path)
    mod = importlib.util.module_from_spec(found)
    sys.modules[name] = mod
    found.loader.exec_module(mod)
    return mod


def collect_svgs(src):
    """All image sources: {png name: svg text}. Fails on a name made twice."""
    out = {}
    gen_dir = os.path.join(src, "art", "gen")
    sys.path.insert(0, gen_dir)
    try:
        for fname in sorted(os.listdir(gen_dir)):
            if not fname.endswith(".py") or fname.startswith("_"):
                continue
            mod = load_module(os.path.join(gen_dir, fname), "artgen_" + fname[:-3])
            if not hasattr(mod, "images"):
                continue
            for name, svg in mod.images().items():
                if name in out:
                    raise SystemExit("assets: %s is made twice (second time by %s)" % (name, fname))
                out[name] = svg
    finally:
        sys.path.remove(gen_dir)
    svg_dir = os.path.join(src, "art", "svg")
    if os.path.isdir(svg_dir):
        for fname in sorted(os.listdir(svg_dir)):
            if fname.endswith(".svg"):
                name = fname[:-4] + ".png"
                if name in out:
                    raise SystemExit("assets: %s is both generated and hand-written" % name)
                with open(os.path.join(svg_dir, fname), encoding="utf-8") as f:
                    out[name] = f.read()
    return out


class State:
    """Hashes of what made each output, kept between builds."""

    def __init__(self, path):
        self.path = path
        try:
            with open(path, encoding="utf-8") as f:
                self.data = json.load(f)
        except (OSError, ValueError):
            self.data = {}

    def section(self, name):
        return self.data.setdefault(name, {})

    def save(self):
        write_if_changed(self.path, json.dumps(self.data, indent=1, sort_keys=True))


def run_quiet(argv, env=None):
    """Runs a tool; returns the problems it reported (non-zero exit or any stderr text)."""
    r = subprocess.run(argv, capture_output=True, text=True, env=env, check=False)
    problems = []
    if r.stderr.strip():
        problems.append(r.stderr.strip())
    if r.returncode != 0:
        problems.append("exit status %d" % r.returncode)
    return problems


def fonts_conf(src_fonts, work):
    """A fontconfig setup that sees only the fonts we ship, so renders match on every machine."""
    conf = os.path.join(work, "fonts.conf")
    cache = os.path.join(work, "fc-cache")
    # Made before the renders start: parallel renders that each find it missing race to make it,
    # and the losers fail with "No writable cache directories" on a clean build.
    os.makedirs(cache, exist_ok=True)
    write_if_changed(conf, (
        '<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n<fontconfig>\n'
        '  <dir>%s</dir>\n  <cachedir>%s</cachedir>\n</fontconfig>\n') % (
        os.path.abspath(src_fonts), os.path.abspath(cache)))
    return conf


def fonts_hash(src_fonts):
    parts = []
    if os.path.isdir(src_fonts):
        for name in sorted(os.listdir(src_fonts)):
            with open(os.path.join(src_fonts, name), "rb") as f:
                parts.append(name.encode() + hashlib.sha256(f.read()).digest())
    return sha(*parts)


def build_images(src, out, work, jobs, only, state):
    svgs = collect_svgs(src)
    img_dir = os.path.join(work, "render")
    svg_dir = os.path.join(work, "svg")
    os.makedirs(img_dir, exist_ok=True)
    os.makedirs(svg_dir, exist_ok=True)
    env = dict(os.environ)
    env["FONTCONFIG_FILE"] = fonts_conf(os.path.join(src, "fonts"), work)
    base = sha(tool_version(["rsvg-convert", "--version"]), fonts_hash(os.path.join(src, "fonts")))
    sec = state.section("images")

    todo = []
    for name, svg in sorted(svgs.items()):
        svg_path = os.path.join(svg_dir, name[:-4] + ".svg")
        write_if_changed(svg_path, svg)
        key = sha(base, svg)
        png = os.path.join(img_dir, name)
        if sec.get(name) == key and os.path.exists(png):
            continue
        if only and not fnmatch.fnmatch(name, only):
            continue
        todo.append((name, svg_path, png, key))

    # outputs whose source is gone
    removed = 0
    for name in list(sec):
        if name not in svgs:
            sec.pop(name)
            removed += 1
            for p in (os.path.join(img_dir, name), os.path.join(svg_dir, name[:-4] + ".svg")):
                if os.path.exists(p):
                    os.remove(p)

    def render(item):
        name, svg_path, png, key = item
        tmp = png + ".part"
        problems = run_quiet(["rsvg-convert", svg_path, "-o", tmp], env)
        if problems or not os.path.exists(tmp):
            if os.path.exists(tmp):
                os.remove(tmp)
            return name, key, problems or ["no output"]
        os.replace(tmp, png)
        return name, key, []

    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for name, key, problems in pool.map(render, todo):
            if problems:
                failed.append((name, problems))
                sec.pop(name, None)
            else:
                sec[name] = key
    return len(svgs), len(todo), removed, failed


def publish_images(out, work, only):
    """The rendered images into the asset root: atlas pages and the manifest, and the images
    that stay files. With --only (a quick look) every rendered image is copied as a file."""
    rendered = os.path.join(work, "render")
    img_dir = os.path.join(out, "images")
    os.makedirs(img_dir, exist_ok=True)
    images = {n: os.path.join(rendered, n) for n in sorted(os.listdir(rendered)) if n.endswith(".png")}
    problems, changed = [], 0
    if only:
        alone = list(images)
    else:
        manifest, alone, problems = atlas.build(images, img_dir)
        changed += write_if_changed(os.path.join(img_dir, atlas.MANIFEST),
                                    json.dumps(manifest, indent=1, sort_keys=True))
    for name in alone:
        changed += copy_if_changed(images[name], os.path.join(img_dir, name))
    keep = set(alone) | {atlas.MANIFEST, atlas.PAGE_DIR}
    for name in os.listdir(img_dir):
        if name not in keep and os.path.isfile(os.path.join(img_dir, name)) and not only:
            os.remove(os.path.join(img_dir, name))
            changed += 1
    return changed, [(atlas.MANIFEST, [p]) for p in problems]


def build_sounds(src, out, work, jobs, state):
    synth_path = os.path.join(src, "sounds", "synth.py")
    snd_dir = os.path.join(out, "sounds")
    os.makedirs(snd_dir, exist_ok=True)
    if not os.path.exists(synth_path):
        return 0, 0, 0, []
    synth = load_module(synth_path, "asset_synth")
    with open(synth_path, "rb") as f:
        base = sha(f.read(), tool_version(["sox", "--version"]), tool_version(["lame", "--version"]))
    sec = state.section("sounds")
    names = synth.sound_names()
    todo = [n for n in names if sec.get(n) != sha(base, n) or not os.path.exists(os.path.join(snd_dir, n))]
    removed = 0
    for name in list(sec):
        if name not in names:
            sec.pop(name)
            removed += 1
            p = os.path.join(snd_dir, name)
            if os.path.exists(p):
                os.remove(p)
    tmp_root = os.path.join(work, "sound-tmp")
    os.makedirs(tmp_root, exist_ok=True)

    def make(name):
        with tempfile.TemporaryDirectory(dir=tmp_root) as tmp:
            final = os.path.join(snd_dir, name)
            part = os.path.join(tmp, "out.mp3")
            try:
                problems = synth.synthesise(name, part, tmp, run_quiet)
            except Exception as e:  # a broken recipe must name itself
                problems = [repr(e)]
            if not problems and os.path.exists(part):
                shutil.move(part, final)
                return name, []
            return name, problems or ["no output"]

    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for name, problems in pool.map(make, todo):
            if problems:
                failed.append((name, problems))
                sec.pop(name, None)
            else:
                sec[name] = sha(base, name)
    return len(names), len(todo), removed, failed


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--src", required=True, help="the repo's assets/ folder")
    ap.add_argument("--out", required=True, help="asset root to build")
    ap.add_argument("--work", help="scratch folder (default: <out>/../assets-work)")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--only", help="render only images matching this glob (for quick looks)")
    ap.add_argument("--no-sounds", action="store_true")
    ap.add_argument("--stamp", help="file touched after a successful build")
    a = ap.parse_args()

    src, out = os.path.abspath(a.src), os.path.abspath(a.out)
    work = os.path.abspath(a.work or os.path.join(os.path.dirname(out), "assets-work"))
    os.makedirs(out, exist_ok=True)
    os.makedirs(work, exist_ok=True)
    state = State(os.path.join(work, "state.json"))

    copied = sync_dir(os.path.join(src, "fonts"), os.path.join(out, "fonts"), ["*.ttf", "*.otf", "*.txt"])
    copied += sync_dir(os.path.join(src, "particles"), os.path.join(out, "particles"), ["*.plist"])
    copied += sync_dir(os.path.join(src, "data"), os.path.join(out, "data"), ["*.plist"])
    copied += copy_if_changed(os.path.join(src, "aliases.plist"), os.path.join(out, "aliases.plist"))

    failed = []
    try:
        n_img, r_img, x_img, f = build_images(src, out, work, a.jobs, a.only, state)
        failed += f
        published = 0
        if not f:
            published, f = publish_images(out, work, a.only)
            failed += f
        n_snd, r_snd, x_snd, f = (0, 0, 0, []) if a.no_sounds else build_sounds(src, out, work, a.jobs, state)
        failed += f
    finally:
        state.save()

    for name, problems in failed:
        for p in problems:
            print("assets: %s: %s" % (name, p), file=sys.stderr)
    if failed:
        print("assets: %d outputs failed" % len(failed), file=sys.stderr)
        return 1
    if r_img or r_snd or copied or x_img or x_snd or published:
        removed = ", %d removed" % (x_img + x_snd) if x_img or x_snd else ""
        print("assets: %d/%d images rendered, %d/%d sounds made, %d files copied%s"
              % (r_img, n_img, r_snd, n_snd, copied, removed))
    if a.stamp:
        with open(a.stamp, "w") as f:
            f.write("ok\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
