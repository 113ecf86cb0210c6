#!/usr/bin/env bash
# Builds the browser version into build-web/site/ (index.html, vantaro.js, vantaro.wasm, the art
# in packs by use, the web app manifest and its icons, the service worker, and gzip and brotli
# copies of the files that shrink): one folder any static web server can serve; best with
#   python3 tools/web/serve.py            (compressed copies, the right cache headers)
# Uses Debian's emscripten in its own build folder; JOBS sets the parallel jobs (default: all
# cores), BUILD_WEB the folder (default: build-web).
set -euo pipefail
cd "$(dirname "$0")/../.."
for tool in emcc emcmake python3 rsvg-convert sox cwebp brotli; do
  command -v "$tool" >/dev/null || { echo "build.sh: $tool is missing: run tools/install-deps.sh" >&2; exit 1; }
done
# emcc's optimiser runs on node and needs Debian's acorn.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
out=${BUILD_WEB:-build-web}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
# VANTARO_WERROR=ON (CI, through the native build's web.build test) makes warnings errors here too.
emcmake cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=Release -DVANTARO_WERROR="${VANTARO_WERROR:-OFF}" >/dev/null
cmake --build "$out" -j"$jobs"
echo "The page is in $out/site/ ($(du -sh "$out/site" | cut -f1)):"
ls -l "$out/site"
