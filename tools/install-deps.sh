#!/usr/bin/env bash
# Installs the Debian or Ubuntu packages that are missing, with apt-get (through sudo when not
# root); skips what is there.
#   install-deps.sh play   what building and playing the game needs (tools/play.sh)
#   install-deps.sh        everything: also the tests, the browser build, fuzzing (tools/test.sh)
set -euo pipefail
# Building and playing: the compiler, CMake, the libraries, and the asset build's tools.
PLAY_PKGS=(
  build-essential
  cmake
  pkg-config
  python3
  libpugixml-dev
  nlohmann-json3-dev
  libcurl4-openssl-dev
  libsdl2-dev
  libsdl2-image-dev
  libsdl2-ttf-dev
  libsdl2-mixer-dev
  # The asset build: art from SVG, sounds synthesised (sox) and encoded as MP3 (lame), atlas pages.
  librsvg2-bin
  sox
  libsox-fmt-mp3
  lame
  imagemagick
)
TEST_PKGS=(
  git
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  libcpp-httplib-dev
  xvfb
  openjdk-17-jdk-headless
  xauth
  xdotool
  fonts-dejavu-core
  fonts-quicksand
  fonts-comfortaa
  # The install test: the desktop entry and the AppStream metainfo are validated.
  desktop-file-utils
  appstream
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
case "${1:-all}" in
  play) PKGS=("${PLAY_PKGS[@]}") ;;
  all) PKGS=("${PLAY_PKGS[@]}" "${TEST_PKGS[@]}") ;;
  *) echo "usage: install-deps.sh [play|all]" >&2; exit 2 ;;
esac
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${1:-all}" = all ]; then
  # Node and npm may come from NodeSource, whose nodejs bundles npm and conflicts with Debian's npm
  # package: each is asked for only when its command is missing.
  command -v node >/dev/null 2>&1 || missing+=(nodejs)
  command -v npm >/dev/null 2>&1 || missing+=(npm)
fi
[ ${#missing[@]} -eq 0 ] && exit 0
command -v apt-get >/dev/null 2>&1 || {
  echo "install-deps.sh: no apt-get here (it installs Debian or Ubuntu packages); install these by hand: ${missing[*]}" >&2
  exit 1
}
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
echo "install-deps.sh: installing with ${SUDO:+sudo }apt-get: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
