#!/usr/bin/env bash
# Fuzzes the readers of outside input with libFuzzer (clang-14; tools/install-deps.sh installs it).
#
#   tools/fuzz.sh [--minutes N] [TARGET...]   each target for N minutes (default 5), one after the
#                                             other; new inputs go to build-fuzz/fuzz-work/TARGET/
#   tools/fuzz.sh --jobs J --minutes N        the same with J targets at a time
#   tools/fuzz.sh --smoke S                   CI: each target S seconds on the committed corpus
#                                             only, after replaying every kept regression input
#   tools/fuzz.sh --merge [TARGET...]         adds what fuzzing found that covers something new to
#                                             tests/fuzz/corpus/TARGET (commit it afterwards)
#
# Targets: plist (eng::parsePlist), prefs (eng::PreferenceStore::parse), adconfig
# (AdConfig::handleResponse), script (eng::parseScriptLine); tests/fuzz/FuzzTargets.h says what
# each checks. A finding is written as build-fuzz/fuzz-work/TARGET-crash-* and the run exits 1.
# Keep it: copy the file to tests/fuzz/regressions/TARGET/ under a name that says what it is,
# fix the reader, and the normal suite replays it from then on (FuzzReplay tests).
set -euo pipefail
cd "$(dirname "$0")/.."

ALL=(plist prefs adconfig script)
minutes=5
smoke=""
merge=0
jobs=1
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --minutes) minutes=$2; shift 2 ;;
    --smoke) smoke=$2; shift 2 ;;
    --merge) merge=1; shift ;;
    --jobs) jobs=$2; shift 2 ;;
    -h|--help) sed -n '2,19p' "$0"; exit 0 ;;
    *) targets+=("$1"); shift ;;
  esac
done
[ ${#targets[@]} -gt 0 ] || targets=("${ALL[@]}")

BUILD=build-fuzz
dict_of() {
  case "$1" in
    plist) echo tests/fuzz/dict/plist.dict ;;
    prefs|adconfig) echo tests/fuzz/dict/json.dict ;;
    script) echo tests/fuzz/dict/script.dict ;;
  esac
}

mkdir -p "$BUILD"
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  CC=clang-14 CXX=clang++-14 cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTARO_FUZZ=ON \
    >"$BUILD/fuzz-build.log" 2>&1 || { cat "$BUILD/fuzz-build.log"; exit 1; }
fi
cmake --build "$BUILD" -j"$(nproc 2>/dev/null || echo 2)" --target fuzzers >"$BUILD/fuzz-build.log" 2>&1 ||
  { cat "$BUILD/fuzz-build.log"; exit 1; }

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
WORK=$BUILD/fuzz-work
mkdir -p "$WORK"
status=0

run_target() {
  local t=$1 prog=$BUILD/tests/fuzz/fuzz_$1 corpus=tests/fuzz/corpus/$1 regressions=tests/fuzz/regressions/$1
  if [ "$merge" = 1 ]; then
    [ -d "$WORK/$t" ] || { echo "$t: nothing fuzzed yet in $WORK/$t"; return 0; }
    # Edge coverage only: the corpus keeps an input per new branch, not per new hit count.
    "$prog" -merge=1 -use_counters=0 "$corpus" "$WORK/$t" >"$WORK/$t-merge.log" 2>&1
    echo "$t: corpus now $(find "$corpus" -type f | wc -l) inputs"
    return 0
  fi
  local inputs=()
  mapfile -t inputs < <(find "$regressions" -type f 2>/dev/null | sort)
  if [ ${#inputs[@]} -gt 0 ] && ! "$prog" "${inputs[@]}" >"$WORK/$t-regressions.log" 2>&1; then
    echo "$t: a kept regression input fails again (see $WORK/$t-regressions.log)"
    return 1
  fi
  local seconds out found=0
  if [ -n "$smoke" ]; then
    seconds=$smoke
    # New inputs go to a throwaway folder; the committed corpus is only read.
    out=$(mktemp -d)
  else
    seconds=$((minutes * 60))
    out=$WORK/$t
    mkdir -p "$out"
  fi
  if "$prog" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
       -dict="$(dict_of "$t")" -artifact_prefix="$WORK/$t-" "$out" "$corpus" >"$WORK/$t.log" 2>&1; then
    echo "$t: $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$WORK/$t.log" | grep -o '[0-9]*$') runs in ${seconds}s, no finding"
  else
    echo "$t: FINDING, see $WORK/$t.log and $WORK/$t-crash-* (or -leak-, -timeout-, -oom-)"
    grep -m3 -E 'ERROR|runtime error|\.cpp:[0-9]+: ' "$WORK/$t.log" | sed 's/^/  /' || true
    found=1
  fi
  [ -z "$smoke" ] || rm -rf "$out"
  return $found
}

if [ "$jobs" -gt 1 ] && [ -z "$smoke" ] && [ "$merge" = 0 ]; then
  pids=()
  for t in "${targets[@]}"; do
    run_target "$t" &
    pids+=($!)
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
  done
  for p in "${pids[@]}"; do wait "$p" || status=1; done
else
  for t in "${targets[@]}"; do run_target "$t" || status=1; done
fi
exit $status
