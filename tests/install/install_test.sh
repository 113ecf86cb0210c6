#!/usr/bin/env bash
# install_test.sh BUILD PYTHON DESKTOP_FILE_VALIDATE APPSTREAMCLI
set -euo pipefail
BUILD=$(cd "$1" && pwd)
PYTHON=$2
VALIDATE_DESKTOP=$3
APPSTREAMCLI=$4
HERE=$(cd "$(dirname "$0")" && pwd)
ID=com.lumetra.vantaro
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }
for tool in "$VALIDATE_DESKTOP" "$APPSTREAMCLI"; do
    [ -x "$tool" ] || fail "desktop-file-validate or appstreamcli is missing: run tools/install-deps.sh"
done

# ---- Install to a fresh prefix, then move the whole prefix: nothing may point back --------------
cmake --install "$BUILD" --prefix "$WORK/first" --strip >"$WORK/install.log" || { cat "$WORK/install.log"; fail "cmake --install"; }
mv "$WORK/first" "$WORK/moved"
P=$WORK/moved
for f in bin/vantaro share/vantaro/assets/data/LevelInfo.plist share/applications/$ID.desktop \
         share/metainfo/$ID.metainfo.xml share/icons/hicolor/256x256/apps/$ID.png \
         share/icons/hicolor/48x48/apps/$ID.png share/icons/hicolor/scalable/apps/$ID.svg; do
    [ -s "$P/$f" ] || fail "the install has no $f"
done
if grep -q -F "$BUILD" "$P/bin/vantaro"; then fail "the installed program names the build folder $BUILD"; fi
"$VALIDATE_DESKTOP" "$P/share/applications/$ID.desktop" || fail "desktop-file-validate"
"$APPSTREAMCLI" validate --no-net "$P/share/metainfo/$ID.metainfo.xml" || fail "appstreamcli validate"
"$P/bin/vantaro" --version | grep -q "^Vantaro " || fail "vantaro --version"

# The installed game, run from elsewhere with its own defaults (no --assets): level 1, won.
mkdir -p "$WORK/home" "$WORK/run"
(cd "$WORK/run" && env -u DISPLAY HOME="$WORK/home" XDG_DATA_HOME="$WORK/home/data" \
    "$PYTHON" "$HERE/play_level1.py" "$P/bin/vantaro") || fail "the installed game did not win level 1"
[ -s "$WORK/home/data/vantaro/preferences.json" ] || fail "the installed game kept no progress in its default data folder"

# ---- The .deb: cpack's own install of the same files, with the libraries it needs named --------
# (The .tar.gz generator packs that same install; it is not made here to keep the test short.)
cpack --config "$BUILD/CPackConfig.cmake" -G DEB -B "$WORK/packages" >"$WORK/cpack.log" 2>&1 || { tail -n 30 "$WORK/cpack.log"; fail "cpack"; }
deb=$(ls "$WORK"/packages/*.deb) || fail "cpack made no .deb"
depends=$(dpkg-deb -f "$deb" Depends)
echo "the .deb depends on: $depends"
for lib in libsdl2-2.0-0 libsdl2-image libsdl2-mixer libsdl2-ttf libcurl libc6; do
    grep -q "$lib" <<<"$depends" || fail "the .deb does not depend on $lib"
done
dpkg-deb -c "$deb" >"$WORK/contents.txt"
for f in ./usr/bin/vantaro ./usr/share/vantaro/assets/data/LevelInfo.plist ./usr/share/applications/$ID.desktop \
         ./usr/share/metainfo/$ID.metainfo.xml ./usr/share/icons/hicolor/256x256/apps/$ID.png; do
    grep -q " $f\$" "$WORK/contents.txt" || fail "the .deb has no ${f#.}"
done
echo "install test: ok"
