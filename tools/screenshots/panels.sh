#!/usr/bin/env bash
# panels.sh OUT.png WIDTH "CAPTION" IMAGE ["CAPTION" IMAGE ...]: pictures side by side, each scaled
# to WIDTH pixels with its caption above it (the before/after pictures of docs/).
set -euo pipefail
out=$1 width=$2
shift 2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
i=0
while [ $# -ge 2 ]; do
    convert "$2" -resize "${width}x" \( -size "${width}x36" -background "#2b2f36" -fill white \
        -font DejaVu-Sans-Bold -pointsize 22 -gravity center label:"$1" \) +swap -append \
        -bordercolor "#2b2f36" -border 4 "$tmp/$(printf %02d $i).png"
    i=$((i + 1))
    shift 2
done
convert "$tmp"/*.png +append "$out"
