#!/usr/bin/env python3
"""Writes compressed copies beside the site's files, for a server that sends them as they are
(tools/web/serve.py, nginx's gzip_static and brotli_static, Caddy's precompressed):

    precompress.py --site <site>

<file>.gz (gzip, level 9) and <file>.br (brotli, quality 11) for the page, the program, the pack
list, the manifest, the worker, and the packs that shrink (those the packer also gzipped for the
page itself: fonts and level data; packs of WebP images and MP3 sounds do not shrink and go as
they are). A copy is made again only when its file is newer, so a rebuild redoes what changed.
Copies of files that are gone are removed.
"""

import argparse
import gzip
import os
import shutil
import subprocess
import sys

# Compressed already: a copy would be as big.
AS_THEY_ARE = (".png", ".webp", ".jpg", ".mp3", ".gz", ".br", ".ico")


def wanted(site, rel):
    if rel.endswith(AS_THEY_ARE):
        return False
    if rel.endswith(".pack"):
        # The packer gzips a pack for the page when it shrinks to four fifths or less.
        return os.path.exists(os.path.join(site, rel + ".gz"))
    return True


def fresh(copy, source):
    try:
        return os.path.getmtime(copy) >= os.path.getmtime(source)
    except OSError:
        return False


def write(path, data):
    with open(path + ".tmp", "wb") as f:
        f.write(data)
    os.replace(path + ".tmp", path)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--site", required=True)
    a = ap.parse_args()
    brotli = shutil.which("brotli")
    if not brotli:
        print("precompress: brotli is missing: run tools/install-deps.sh", file=sys.stderr)
        return 1
    site = os.path.abspath(a.site)
    made = 0
    for folder, _, names in os.walk(site):
        for name in names:
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, site)
            for suffix in (".gz", ".br"):
                base = path[: -len(suffix)]
                # A copy whose file is gone (an older build's); a pack's own .gz is the packer's.
                if name.endswith(suffix) and not os.path.exists(base) and not name.endswith(".pack.gz"):
                    os.remove(path)
            if not wanted(site, rel):
                continue
            if not rel.endswith(".pack") and not fresh(path + ".gz", path):
                with open(path, "rb") as f:
                    write(path + ".gz", gzip.compress(f.read(), 9, mtime=0))
                made += 1
            if not fresh(path + ".br", path):
                subprocess.run([brotli, "--quality=11", "--force", "--output=" + path + ".br.tmp", path], check=True)
                # The brotli program gives its output the input's time, to the second: a copy
                # counts as fresh by being no older than its file.
                os.utime(path + ".br.tmp")
                os.replace(path + ".br.tmp", path + ".br")
                made += 1
    if made:
        print("precompress: %d compressed copies written in %s" % (made, site))
    return 0


if __name__ == "__main__":
    sys.exit(main())
