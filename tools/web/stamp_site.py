#!/usr/bin/env python3
"""Finishes the page in <site>: copies index.html (with a preload of the launch pack), the web
app manifest and its screenshots from app/web and writes the service worker (app/web/sw.js) with
this build's version and its files.

    stamp_site.py --site <site> --page <repo>/app/web

The version is a hash of every file the worker caches, so any change to the program, the page,
the icons or a pack makes a new version, and the worker of the new build replaces the old cache.
The worker also gets the SHA-256 of the program's files and of every pack: it keeps only files of
its own build, however stale a cache between it and the server is.
"""

import argparse
import hashlib
import json
import os
import sys

CORE = ["./", "index.html", "vantaro.js", "vantaro.wasm", "packs.json", "manifest.webmanifest",
        "icons/icon-192.png", "icons/icon-512.png", "icons/maskable-192.png", "icons/maskable-512.png"]


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write_if_changed(path, data):
    try:
        if read(path) == data:
            return
    except OSError:
        pass
    with open(path + ".tmp", "wb") as f:
        f.write(data)
    os.replace(path + ".tmp", path)


# Files the worker takes only with the content this build wrote: the program's two halves and the
# pack list must match each other and the packs.
CHECKED = ["vantaro.js", "vantaro.wasm", "packs.json"]


def sha256(data):
    return hashlib.sha256(data).hexdigest()


def copy_screenshots(page, site):
    """The manifest's screenshots (app/web/screenshots/), for the browsers' richer install sheet."""
    src, dst = os.path.join(page, "screenshots"), os.path.join(site, "screenshots")
    if not os.path.isdir(src):
        return
    os.makedirs(dst, exist_ok=True)
    for name in sorted(os.listdir(src)):
        if name.endswith((".webp", ".png")):
            write_if_changed(os.path.join(dst, name), read(os.path.join(src, name)))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--site", required=True)
    ap.add_argument("--page", required=True, help="app/web: index.html, manifest.webmanifest, sw.js")
    a = ap.parse_args()
    # What an older build of the folder left: the asset root in one piece.
    for stale in ("vantaro.data",):
        if os.path.exists(os.path.join(a.site, stale)):
            os.remove(os.path.join(a.site, stale))
    write_if_changed(os.path.join(a.site, "manifest.webmanifest"), read(os.path.join(a.page, "manifest.webmanifest")))
    copy_screenshots(a.page, a.site)
    # The launch pack's download starts as the page is read, beside the program's; the main
    # screen's too, behind them (the first picture waits for the program and the launch pack).
    with open(os.path.join(a.site, "packs.json"), encoding="utf-8") as f:
        packs = json.load(f)["packs"]
    by_name = {p["name"]: p for p in packs}
    preload = b""
    for name, extra in (("launch", ""), ("main", ' fetchpriority="low"')):
        if name in by_name:
            file = by_name[name].get("gzip", by_name[name])["file"]
            preload += ('<link rel="preload" href="%s" as="fetch" crossorigin%s>' % (file, extra)).encode()
    page = read(os.path.join(a.page, "index.html")).replace(b"<!--launch pack-->", preload)
    write_if_changed(os.path.join(a.site, "index.html"), page)
    h = hashlib.sha256()
    template = read(os.path.join(a.page, "sw.js"))
    h.update(template)
    for name in CORE[1:]:
        path = os.path.join(a.site, name)
        if not os.path.exists(path):
            print("stamp_site: %s is missing" % path, file=sys.stderr)
            return 1
        h.update(name.encode() + b"\0" + read(path))
    # packs.json names every pack by the hash of its content: hashing it covers the packs.
    version = h.hexdigest()[:16]
    checked = {name: sha256(read(os.path.join(a.site, name))) for name in CHECKED}
    listed = []
    for p in packs:
        entry = {"file": p["file"], "sha256": sha256(read(os.path.join(a.site, p["file"])))}
        if "gzip" in p:
            entry["gzip"] = {"file": p["gzip"]["file"], "sha256": sha256(read(os.path.join(a.site, p["gzip"]["file"])))}
        listed.append(entry)
    build = {"core": CORE, "checked": checked, "packs": listed}
    sw = template.replace(b"@VERSION@", version.encode()).replace(b"@BUILD@", json.dumps(build, indent=1).encode())
    write_if_changed(os.path.join(a.site, "sw.js"), sw)
    return 0


if __name__ == "__main__":
    sys.exit(main())
