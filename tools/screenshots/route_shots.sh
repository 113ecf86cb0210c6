#!/usr/bin/env bash
# route_shots.sh BEFORE_BUILD AFTER_BUILD: the before/after pictures of the route's issue in docs/:
# runways on ground (harbour and islands), arrival markers on a busy edge, and the level map.
# BEFORE_BUILD is a build of the commit before, AFTER_BUILD one of now (each with its assets).
set -euo pipefail
before=$1 after=$2
here=$(cd "$(dirname "$0")" && pwd)
docs=$here/../../docs
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

shoot() {  # shoot BUILD ASSETS NAME SCRIPT-LINES...
    local build=$1 assets=$2 name=$3
    shift 3
    printf '%s\n' "frames 360" "$@" "screenshot $tmp/$name.png" quit |
        "$build/app/vantaro" --headless --data-dir "$tmp/data-$name" --seed 1 --epoch-ms 1798000000000 \
            --screen 640x1136 --assets "$assets" --script - > /dev/null
}

for b in before after; do
    build=$before; [ $b = after ] && build=$after
    shoot "$build" "$build/assets" "harbour-$b" "play 90" "frames 150"
    shoot "$build" "$build/assets" "islands-$b" "play 40" "frames 150"
    # the fixture file's thirty planes, left alone: planes pile up at the edges
    shoot "$build" "$after/tests/fixtures/levels/assets" "markers-$b" "play 9" "frames 1770"
    shoot "$build" "$build/assets" "map-$b" "set Which_Level 14" "goto Level_Map" "frames 120"
done
bash "$here/panels.sh" "$docs/before-after-runways.png" 320 "harbour before" "$tmp/harbour-before.png" \
    "harbour now" "$tmp/harbour-after.png" "islands before" "$tmp/islands-before.png" "islands now" "$tmp/islands-after.png"
bash "$here/panels.sh" "$docs/before-after-markers.png" 400 "markers before" "$tmp/markers-before.png" \
    "markers now" "$tmp/markers-after.png"
bash "$here/panels.sh" "$docs/before-after-journey.png" 400 "map before" "$tmp/map-before.png" \
    "map now" "$tmp/map-after.png"
