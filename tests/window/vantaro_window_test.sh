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

# The splash's loading bar fills over 3 s. The window runs on the real clock and a busy machine
# may be slow to show its first frame, so several captures are matched against headless
# screenshots taken over the splash and the main screen that follows it.
printf '' >"$WORK/shot.vts"
refs=""
for i in $(seq 1 20); do
    t=$(awk -v i="$i" 'BEGIN { printf "%.1f", i * 0.3 }')
    printf 'wait 0.3\nscreenshot %s\n' "$WORK/ref-$t.png" >>"$WORK/shot.vts"
    refs="$refs $t"
done
env -u DISPLAY "$VANTARO" --headless --screen 540x960 --assets "$ASSETS" --data-dir "$WORK/headless-data" \
    --seed 1 --script "$WORK/shot.vts" >"$WORK/headless.log" 2>&1 || fail "headless screenshots"
matched=""
for attempt in 1 2 3 4 5 6; do
    sleep_until "$shown" $((attempt * 700 + 800))
    capture "$WORK/window-$attempt.png"
    for t in $refs; do
        if "$PROBE" compare "$WORK/window-$attempt.png" "$WX" "$WY" "$WORK/ref-$t.png" 15 >"$WORK/compare-$attempt-$t.log"; then
            matched=$t
            break 2
        fi
    done
done
[ -n "$matched" ] || { tail -n 5 "$WORK"/compare-6-*.log; fail "the window matches no headless screenshot"; }
echo "window capture $attempt matches the headless screenshot at ${matched} s: $(tail -n1 "$WORK/compare-$attempt-$matched.log")"
if grep -Ei "missing (image|font)|placeholder|cannot (decode|open|create)" "$WORK/vantaro.log"; then
    fail "the window lacked some of its art"
fi

# A window taller than the game's shape: the frame between black bars above and below, and
# nothing of the game (the banner's room hangs below the bottom edge) drawn in them.
xdotool windowsize --sync "$WID" 400 900
sleep 0.8
geometry "$WID"
[ "$WH" = 900 ] || fail "window did not resize (${WW}x${WH})"
capture "$WORK/tall.png"
"$PROBE" bars "$WORK/tall.png" "$WX" "$WY" "$WW" "$WH" 540 960 || fail "the game draws in the letterbox bars"

kill -TERM "$APP_PID"
wait "$APP_PID"
status=$?
APP_PID=""
[ "$status" = 0 ] || fail "vantaro exited with $status"
echo "vantaro window: ok"
