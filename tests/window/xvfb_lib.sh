# Shared by the window tests: a private X server, windows found by title, captures of the screen.
# Needs Xvfb, xdotool and ImageMagick's import (tools/install-deps.sh installs them).

WORK=$(mktemp -d "${TMPDIR:-/tmp}/vantaro-window.XXXXXX")
XVFB_PID=""
APP_PID=""

cleanup() {
    [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    wait 2>/dev/null
    if [ -n "${KEEP_WINDOW_WORK:-}" ]; then echo "kept $WORK" >&2; else rm -rf "$WORK"; fi
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    for f in "$WORK"/*.log; do [ -s "$f" ] && { echo "--- $f" >&2; tail -n 30 "$f" >&2; }; done
    exit 1
}

for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || fail "$tool is missing: run tools/install-deps.sh"
done

# Xvfb picks a free display number itself and writes it to fd 3 once it is ready.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 1024x1024x24 -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 100); do
        [ -s "$WORK/display" ] && break
        sleep 0.1
    done
    [ -s "$WORK/display" ] || fail "Xvfb did not start"
    export DISPLAY=":$(head -n1 "$WORK/display")"
}

# wait_window TITLE: prints the id of the visible window with exactly that title.
wait_window() {
    local id=""
    for _ in $(seq 150); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 || true)
        [ -n "$id" ] && break
        kill -0 "$APP_PID" 2>/dev/null || fail "the program ended before its window showed"
        sleep 0.1
    done
    [ -n "$id" ] || fail "no window titled '$1'"
    echo "$id"
}

# geometry ID: sets WX, WY, WW, WH to the window's place and size on the screen.
geometry() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    WX=$X; WY=$Y; WW=$WIDTH; WH=$HEIGHT
}

# capture FILE: the whole X screen.
capture() {
    import -display "$DISPLAY" -window root "$1" 2>>"$WORK/import.log" || fail "cannot capture the screen"
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# sleep_until START_MS AFTER_MS: sleeps until AFTER_MS past START_MS (at once if that is gone).
sleep_until() {
    local left=$(($1 + $2 - $(now_ms)))
    [ "$left" -gt 0 ] && sleep "$((left / 1000)).$(printf '%03d' $((left % 1000)))"
    return 0
}
