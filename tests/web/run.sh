#!/usr/bin/env bash
# Runs the browser test (tests/web/e2e.js) against a built page, in Debian's headless Chromium:
#   tests/web/run.sh [--shot docs/web-phone.png]
# BUILD_WEB names the build folder (default: build-web, made by tools/web/build.sh).
# playwright-core comes from the npm registry, pinned by package-lock.json, into the build folder.
set -euo pipefail
cd "$(dirname "$0")/../.."
out=${BUILD_WEB:-build-web}
site="$out/site"
[ -f "$site/index.html" ] && [ -f "$site/vantaro.wasm" ] || { echo "run.sh: no page in $site: run tools/web/build.sh first" >&2; exit 1; }
for tool in node npm chromium; do
  command -v "$tool" >/dev/null || { echo "run.sh: $tool is missing: run tools/install-deps.sh" >&2; exit 1; }
done
mkdir -p "$out/e2e"
e2e=$(cd "$out/e2e" && pwd)
if ! cmp -s tests/web/package-lock.json "$e2e/package-lock.json" || [ ! -d "$e2e/node_modules/playwright-core" ]; then
  cp tests/web/package.json tests/web/package-lock.json "$e2e/"
  # No browser download: playwright-core drives the system's Chromium.
  (cd "$e2e" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --ignore-scripts --loglevel=error)
fi
NODE_PATH="$e2e/node_modules" CHROMIUM="$(command -v chromium)" \
  node tests/web/e2e.js --site "$site" --probe "$out/probe" --out "$e2e/results" "$@"
