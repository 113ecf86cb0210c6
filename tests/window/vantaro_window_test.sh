#!/usr/bin/env bash
# The game in a real window: the X display shows the first scene with its art, as the headless
# driver's screenshot draws it at the same moment, and the window closes cleanly.
set -uo pipefail
VANTARO=$1
PROBE=$2
ASSETS=$3
. "$(dirname "$0")/xvfb_lib.sh"
start_xvfb

SDL_AUDIODRIVER=dummy "$VANTARO" --screen 540x960 --assets "$ASSETS" --data-dir "$WORK/window-data" \
    >"$WORK/vantaro.log" 2>&1 &
APP_PID=$!
WID=$(wait_window "Vantaro") || exit 1
shown=$(now_ms)
geometry "$WID"
[ "$WW" = 540 ] && [ "$WH" = 960 ] || fail "window is ${WW}x${WH}, not 540x960"

# The splash's loading bar fills over 3 s; catch it halfway in both.
sleep_until "$shown" 1500
capture "$WORK/splash.png"
printf 'wait 1.5\nscreenshot %s\n' "$WORK/splash-ref.png" >"$WORK/shot.vts"
env -u DISPLAY "$VANTARO" --headless --screen 540x960 --assets "$ASSETS" --data-dir "$WORK/headless-data" \
    --seed 1 --script "$WORK/shot.vts" >"$WORK/headless.log" 2>&1 || fail "headless screenshot"
"$PROBE" compare "$WORK/splash.png" "$WX" "$WY" "$WORK/splash-ref.png" 25 || fail "window and screenshot differ"
if grep -Ei "missing (image|font)|placeholder|cannot (decode|open|create)" "$WORK/vantaro.log"; then
    fail "the window lacked some of its art"
fi

kill -TERM "$APP_PID"
wait "$APP_PID"
status=$?
APP_PID=""
[ "$status" = 0 ] || fail "vantaro exited with $status"
echo "vantaro window: ok"
