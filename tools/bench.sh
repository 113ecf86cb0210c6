#!/usr/bin/env bash
# Builds and runs the game's benchmarks in one run, then prints the table of docs/perf.md: every
# figure with its budget and, where it has one, the reference it is judged against, measured in
# the same run. Exit status 1 when a figure misses its budget (or could not be measured).
#
#   tools/bench.sh [BUILD_DIR] [--benchmark_filter=REGEX ...]
#
# BUILD_DIR defaults to build/ (RelWithDebInfo). The JSON of the run stays in BUILD_DIR/bench/.
# The window figures need a display: without DISPLAY, an Xvfb of our own is started (and ended).
# Run it on a quiet machine: timings on a loaded one are worse, references suffer alike.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then
  build=$1
  shift
fi

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target vantaro_bench
# The SDL backend's own render benchmark, when this build has it.
cmake --build "$build" -j"$(nproc)" --target render_bench >/dev/null 2>&1 || true

# The game as it stood before atlases came, the reference the memory figures are held to: built
# once from this repository's history (the game and its art only) and kept beside the build.
# A clone without that history leaves those figures unmeasured, and says so.
before=ddc8849c5ef19feceb5b95c3175ad9ef3ee4ed21
before_dir=$build/before-atlases
if git -C "$root" cat-file -e "$before^{commit}" 2>/dev/null; then
  if [ ! -e "$before_dir/built" ]; then
    echo "building the game before atlases ($before) for the memory figures' reference"
    rm -rf "$before_dir"
    mkdir -p "$before_dir/src"
    if ! (git -C "$root" archive "$before" | tar -x -C "$before_dir/src" &&
          cmake -S "$before_dir/src" -B "$before_dir/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
          cmake --build "$before_dir/build" -j"$(nproc)" --target vantaro assets) >"$before_dir/build.log" 2>&1; then
      echo "the game before atlases did not build (see $before_dir/build.log)" >&2
    else
      touch "$before_dir/built"
    fi
  fi
  [ -e "$before_dir/built" ] && export VANTARO_BENCH_BEFORE_ATLASES=$before_dir/build
else
  echo "commit $before is not in this clone: the memory figures go without their reference" >&2
fi

xvfb_pid=""
cleanup() { if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi; }
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
  for n in $(seq 90 120); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    sleep 1
    export DISPLAY=":$n"
    break
  done
fi
# The windows play no sound here; a machine without a sound card would only log ALSA's complaints.
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

out=$build/bench
mkdir -p "$out"
common=(--benchmark_out_format=json)
"$build/benchmarks/vantaro_bench" "${common[@]}" --benchmark_out="$out/vantaro_bench.json" "$@"
jsons=("$out/vantaro_bench.json")
if [ -x "$build/tests/window/render_bench" ]; then
  "$build/tests/window/render_bench" "${common[@]}" --benchmark_out="$out/render_bench.json"
  jsons+=("$out/render_bench.json")
fi
echo
python3 "$root/benchmarks/report.py" "${jsons[@]}"
