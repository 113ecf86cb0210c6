#!/usr/bin/env bash
# Installs what building and playing needs (Debian or Ubuntu, apt-get), builds the game and starts
# it in a window. Arguments go to the game (vantaro --help lists them).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh play
# Only the game and its assets: no tests, so none of their tools are needed.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTARO_TESTS=OFF
cmake --build build -j"$(nproc 2>/dev/null || echo 2)" --target vantaro assets
exec ./build/app/vantaro "$@"
