#!/usr/bin/env bash
# Without any display the window build says so in one line and exits 1.
set -uo pipefail
VANTARO=$1
DATA=$(mktemp -d)
trap 'rm -rf "$DATA"' EXIT
err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$VANTARO" --data-dir "$DATA" 2>&1 >/dev/null)
status=$?
want='No display found: run `vantaro --headless` (see README)'
[ "$status" = 1 ] || { echo "FAIL: exit status $status, want 1"; exit 1; }
[ "$err" = "$want" ] || { printf 'FAIL: stderr was:\n%s\n' "$err"; exit 1; }
echo "no display: ok"
