#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need; skips what is there.
set -euo pipefail
PKGS=(
  build-essential
  cmake
  pkg-config
  git
  python3
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  libpugixml-dev
  nlohmann-json3-dev
  libcurl4-openssl-dev
  libcpp-httplib-dev
  libsdl2-dev
  libsdl2-image-dev
  libsdl2-ttf-dev
  libsdl2-mixer-dev
  xvfb
  openjdk-17-jdk-headless
  xauth
  imagemagick
  xdotool
  fonts-dejavu-core
  librsvg2-bin
  sox
  libsox-fmt-mp3
  lame
  fonts-quicksand
  fonts-comfortaa
  # The browser build and its test in headless Chromium (Node and npm: below).
  emscripten
  node-acorn
  libstb-dev
  chromium
  # The browser build's packs (tools/assets/web_packs.py): WebP images, fonts trimmed to the
  # letters the game shows.
  webp
  python3-fonttools
  # Brotli copies of the page's files (tools/web/precompress.py).
  brotli
  # libFuzzer programs (tools/fuzz.sh).
  clang-14
  libclang-rt-14-dev
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Node and npm may come from NodeSource, whose nodejs bundles npm and conflicts with Debian's npm
# package: each is asked for only when its command is missing.
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
