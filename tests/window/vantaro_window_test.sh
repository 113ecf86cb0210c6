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

# The splash's loading bar fills over 3 s; catch it halfway. The window's clock is the real one,
# so the capture is matched against headless screenshots around that moment.
sleep_until "$shown" 1500
capture "$WORK/splash.png"
printf 'wait 0.6\n' >"$WORK/shot.vts"
for t in 0.9 1.2 1.5 1.8 2.1 2.4; do
    printf 'wait 0.3\nscreenshot %s\n' "$WORK/ref-$t.png" >>"$WORK/shot.vts"
done
env -u DISPLAY "$VANTARO" --headless --screen 540x960 --assets "$ASSETS" --data-dir "$WORK/headless-data" \
    --seed 1 --script "$WORK/shot.vts" >"$WORK/headless.log" 2>&1 || fail "headless screenshots"
matched=""
for t in 1.5 1.2 1.8 0.9 2.1 2.4; do
    if "$PROBE" compare "$WORK/splash.png" "$WX" "$WY" "$WORK/ref-$t.png" 15 >"$WORK/compare-$t.log"; then
        matched=$t
        break
    fi
done
[ -n "$matched" ] || { cat "$WORK"/compare-*.log; fail "the window matches no screenshot of the splash"; }
echo "window matches the headless screenshot at ${matched} s: $(tail -n1 "$WORK/compare-$matched.log")"
if grep -Ei "missing (image|font)|placeholder|cannot (decode|open|create)" "$WORK/vantaro.log"; then
    fail "the window lacked some of its art"
fi

kill -TERM "$APP_PID"
wait "$APP_PID"
status=$?
APP_PID=""
[ "$status" = 0 ] || fail "vantaro exited with $status"
echo "vantaro window: ok"
