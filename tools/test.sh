#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
# Warnings are errors in all three builds (the browser build inherits it through web.build).
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTARO_WERROR=ON -DVANTARO_TESTS=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs" --timeout 600 -LE '^browser$'

# ---- Reliability: the sanitizer build, then the fuzz smoke runs --------------------------------
# Every program again with AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer, in
# build-asan: all the tests, the autopilot's levels and the short soak among them; a finding fails
# the test that met it. Then each fuzz target for a few seconds on its committed corpus after its
# kept regression inputs. Timings and the long runs: docs/reliability.md.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTARO_SANITIZE=ON -DVANTARO_WERROR=ON
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure -j"$jobs" --timeout 900 -LE '^browser$'
bash tools/fuzz.sh --smoke 5

# ---- Browser: the WebAssembly build and its end-to-end test in headless Chromium ---------------
# The tests labelled "browser" (tests/web, docs/web.md): web.build makes the page in build/web
# with Emscripten, web.browser plays it in Debian's Chromium from a loopback server.
ctest --test-dir build --output-on-failure -L '^browser$' --timeout 1800
