#!/usr/bin/env bash
# Unpacks the C++ source of pugixml into DIR/pugixml (DIR/pugixml/src/pugixml.cpp and its headers).
# The browser build compiles the XML reader itself: Debian's libpugixml-dev ships native code
# only. The source comes from Debian's own source package, the version of the installed
# libpugixml-dev when there is one, through apt with a private list folder (the machine's apt
# setup is left as it is); apt checks it against the signed archive index.
# Usage: tools/web/fetch-pugixml.sh DIR
set -euo pipefail
dest=${1:?usage: fetch-pugixml.sh DIR}
mkdir -p "$dest"
dest=$(cd "$dest" && pwd)
[ -f "$dest/pugixml/src/pugixml.cpp" ] && exit 0

work="$dest/apt-source"
rm -rf "$work"
mkdir -p "$work/lists/partial" "$work/cache/archives/partial" "$work/parts" "$work/get"
# The suites the machine already installs from, as source entries.
suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
cat > "$work/parts/debian-src.sources" <<SRC
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $suite $suite-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
apt_opts=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$work/parts"
          -o "Dir::State::Lists=$work/lists" -o "Dir::Cache=$work/cache"
          -o "APT::Sandbox::User=root" -o "Debug::NoLocking=1")
apt-get "${apt_opts[@]}" -qq update
want=pugixml
installed=$(dpkg-query -W -f='${Version}' libpugixml-dev 2>/dev/null || true)
if [ -n "$installed" ] && apt-get "${apt_opts[@]}" -qq source --download-only --print-uris "pugixml=$installed" >/dev/null 2>&1; then
  want="pugixml=$installed"
fi
(cd "$work/get" && apt-get "${apt_opts[@]}" -qq source --download-only "$want")
orig=$(ls "$work"/get/pugixml_*.orig.tar.* | head -n1)
mkdir -p "$work/unpack"
tar -xf "$orig" -C "$work/unpack"
src=$(ls -d "$work"/unpack/pugixml-*/ | head -n1)
[ -f "$src/src/pugixml.cpp" ] || { echo "fetch-pugixml: no src/pugixml.cpp in $orig" >&2; exit 1; }
rm -rf "$dest/pugixml"
mkdir -p "$dest/pugixml"
cp -r "$src/src" "$src/LICENSE.md" "$dest/pugixml/" 2>/dev/null || cp -r "$src/src" "$dest/pugixml/"
basename "$orig" > "$dest/pugixml/SOURCE"
rm -rf "$work"
