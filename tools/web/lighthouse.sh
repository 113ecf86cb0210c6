#!/usr/bin/env bash
# Lighthouse's mobile run (its default: a mid-range phone on a slow 4G network, simulated) on the
# built page, served by tools/web/serve.py as docs/web.md suggests, beside the same runs on a bare
# WebGL page (tools/web/lighthouse/bare.html) served the same way: the bare page shows what this
# machine allows at best. RUNS runs of each (default 3), one after the other in turn; prints the
# median of each figure (tools/web/lighthouse/summary.py). Run it on a quiet machine: the
# processor's speed moves the figures.
#   bash tools/web/lighthouse.sh
# Lighthouse comes from the npm registry, pinned by tools/web/lighthouse/package-lock.json, into
# the build folder; the browser is Debian's Chromium.
set -euo pipefail
cd "$(dirname "$0")/../.."
out=${BUILD_WEB:-build-web}
site="$out/site"
runs=${RUNS:-3}
[ -f "$site/index.html" ] || { echo "lighthouse.sh: no page in $site: run tools/web/build.sh first" >&2; exit 1; }
for tool in node npm chromium python3; do
  command -v "$tool" >/dev/null || { echo "lighthouse.sh: $tool is missing: run tools/install-deps.sh" >&2; exit 1; }
done
mkdir -p "$out/lighthouse"
lh=$(cd "$out/lighthouse" && pwd)
if ! cmp -s tools/web/lighthouse/package-lock.json "$lh/package-lock.json" || [ ! -x "$lh/node_modules/.bin/lighthouse" ]; then
  cp tools/web/lighthouse/package.json tools/web/lighthouse/package-lock.json "$lh/"
  (cd "$lh" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error)
fi
mkdir -p "$lh/bare"
cp tools/web/lighthouse/bare.html "$lh/bare/index.html"
python3 tools/web/precompress.py --site "$lh/bare" >/dev/null
rm -rf "$lh/results"
mkdir -p "$lh/results"

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT
# Starts serve.py on a free port for a folder (in this shell, so the trap stops it) and sets
# $url to its address.
serve() {
  local log="$lh/results/serve-$2.log"
  python3 tools/web/serve.py --port 0 --quiet "$1" >"$log" 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do
    url=$(sed -n 's/^serving .* at \(http[^ ]*\)$/\1/p' "$log")
    [ -n "$url" ] && return
    sleep 0.1
  done
  echo "lighthouse.sh: serve.py did not start: $(cat "$log")" >&2
  exit 1
}
serve "$site" game
game_url=$url
serve "$lh/bare" bare
bare_url=$url

flags="--headless=new --use-angle=swiftshader --enable-unsafe-swiftshader --disable-background-networking --disable-component-update --no-first-run"
[ "$(id -u)" -ne 0 ] || flags="$flags --no-sandbox"
for i in $(seq "$runs"); do
  for page in game bare; do
    url=$game_url
    [ "$page" = game ] || url=$bare_url
    echo "lighthouse.sh: $page, run $i of $runs ($url)" >&2
    "$lh/node_modules/.bin/lighthouse" "$url" --chrome-path="$(command -v chromium)" --chrome-flags="$flags" \
      --only-categories=performance,best-practices --output=json --output-path="$lh/results/$page-$i.json" \
      --quiet
  done
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
python3 tools/web/lighthouse/summary.py "$lh/results"
