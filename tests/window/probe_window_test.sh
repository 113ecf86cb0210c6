#!/usr/bin/env bash
# The probe scene in a real window: drawn as the offscreen renderer draws it, mouse and Escape
# reach it, and a resized window letterboxes the frame and still maps clicks onto it.
set -uo pipefail
PROBE=$1
. "$(dirname "$0")/xvfb_lib.sh"
start_xvfb

mkdir -p "$WORK/assets"
SDL_AUDIODRIVER=dummy "$PROBE" window "$WORK/assets" >"$WORK/probe.log" 2>&1 &
APP_PID=$!
WID=$(wait_window "Vantaro Probe") || exit 1
geometry "$WID"
[ "$WW" = 540 ] && [ "$WH" = 960 ] || fail "window is ${WW}x${WH}, not 540x960"
sleep 1

# 1. The window shows what the headless renderer draws. A slow build (the sanitizers, a busy
# machine) may not have presented its first frame yet: look again for a few seconds.
env -u DISPLAY "$PROBE" headless "$WORK/assets" "$WORK/ref1.png" >>"$WORK/headless.log" 2>&1 || fail "headless render"
for try in $(seq 10); do
    capture "$WORK/shot1.png"
    "$PROBE" compare "$WORK/shot1.png" "$WX" "$WY" "$WORK/ref1.png" 12 >"$WORK/compare1.log" 2>&1 && break
    [ "$try" = 10 ] && { cat "$WORK/compare1.log" >&2; fail "window and offscreen frames differ"; }
    sleep 1
done

# 2. A click lands where it was made (window (100, 800) = world (100, 160)); Escape is Back.
xdotool mousemove --sync $((WX + 100)) $((WY + 800)) click 1
sleep 0.3
xdotool key Escape
sleep 0.5
capture "$WORK/shot2.png"
"$PROBE" pixel "$WORK/shot2.png" $((WX + 100)) $((WY + 800)) 0 220 0 30 || fail "the click did not reach the game"
"$PROBE" pixel "$WORK/shot2.png" $((WX + 500)) $((WY + 20)) 120 40 120 30 || fail "Escape did not arrive as Back"
env -u DISPLAY "$PROBE" headless "$WORK/assets" "$WORK/ref2.png" touch=100,160 back >>"$WORK/headless.log" 2>&1 ||
    fail "headless render"
"$PROBE" compare "$WORK/shot2.png" "$WX" "$WY" "$WORK/ref2.png" 12 || fail "window and offscreen frames differ after input"

# 3. Wider window: the frame keeps its shape, centred between black bars.
xdotool windowsize --sync "$WID" 1000 960
sleep 0.7
geometry "$WID"
[ "$WW" = 1000 ] || fail "window did not resize (${WW}x${WH})"
capture "$WORK/shot3.png"
"$PROBE" pixel "$WORK/shot3.png" $((WX + 100)) $((WY + 480)) 0 0 0 10 || fail "no bar left of the frame"
"$PROBE" bars "$WORK/shot3.png" "$WX" "$WY" "$WW" "$WH" 540 960 || fail "something is drawn in the side bars"
"$PROBE" compare "$WORK/shot3.png" $((WX + 230)) "$WY" "$WORK/ref2.png" 12 || fail "letterboxed frame differs"
# A click at frame point (300, 100) is window point (530, 100).
xdotool mousemove --sync $((WX + 530)) $((WY + 100)) click 1
sleep 0.5
capture "$WORK/shot4.png"
"$PROBE" pixel "$WORK/shot4.png" $((WX + 530)) $((WY + 100)) 0 220 0 30 || fail "letterboxed click missed"

# 4. Taller window: bars above and below, and the block that hangs below the frame stays out of them.
xdotool windowsize --sync "$WID" 540 1000
sleep 0.7
geometry "$WID"
[ "$WH" = 1000 ] || fail "window did not resize (${WW}x${WH})"
capture "$WORK/shot5.png"
"$PROBE" bars "$WORK/shot5.png" "$WX" "$WY" "$WW" "$WH" 540 960 || fail "something is drawn in the bars above and below"

# 5. Closing ends the program cleanly.
kill -TERM "$APP_PID"
wait "$APP_PID"
status=$?
APP_PID=""
[ "$status" = 0 ] || fail "the probe exited with $status"
echo "window probe: ok"
