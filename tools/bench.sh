#!/usr/bin/env bash
# Builds and runs the game's benchmarks, then prints the table of docs/perf.md: every figure with
# its budget, both against the 16.67 ms frame budget. Exit status 1 when a figure misses its
# budget. Figures are medians of three repetitions; run on a quiet machine.
#
#   tools/bench.sh [BUILD_DIR] [--benchmark_filter=REGEX ...]
#
# BUILD_DIR defaults to build/ (RelWithDebInfo). The JSON of the runs stays in BUILD_DIR/bench/.
# With DISPLAY set (Xvfb), the SDL render benchmark also draws in a window.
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

out=$build/bench
mkdir -p "$out"
common=(--benchmark_repetitions=3 --benchmark_report_aggregates_only=true --benchmark_out_format=json)
"$build/benchmarks/vantaro_bench" "${common[@]}" --benchmark_out="$out/vantaro_bench.json" "$@"
jsons=("$out/vantaro_bench.json")
if [ -x "$build/tests/window/render_bench" ]; then
  "$build/tests/window/render_bench" "${common[@]}" --benchmark_out="$out/render_bench.json"
  jsons+=("$out/render_bench.json")
fi
echo
python3 "$root/benchmarks/report.py" "${jsons[@]}"
