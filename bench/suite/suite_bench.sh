#!/usr/bin/env bash
# The suite's wall time as scripts/test runs it (ctest -j<cores>, the package checks aside),
# on all of this machine's cores and on two of them (taskset -c 0,1), RUNS runs each, beside
# two anchors from the same runs: the longest single test (no number of jobs goes below it)
# and the tests' summed time over the jobs (what a perfect packing of them would take).
#   bench/suite/suite_bench.sh [BUILD_DIR] [RUNS]      (default: build-test 5)
set -euo pipefail
build=${1:-build-test}
runs=${2:-5}
[ -f "$build/CTestTestfile.cmake" ] || { echo "suite_bench: no tests built in $build (scripts/test builds them)" >&2; exit 1; }
out=$(mktemp)
trap 'rm -f "$out"' EXIT

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

measure() {
  local what=$1 jobs walls="" longest="" packed="" i start end
  shift
  jobs=$("$@" nproc)
  for i in $(seq 1 "$runs"); do
    start=$(date +%s.%N)
    "$@" ctest --test-dir "$build" -j"$jobs" --label-exclude package >"$out" 2>&1 ||
      { echo "suite_bench: a test failed:" >&2; grep -E 'Failed|Timeout' "$out" >&2; exit 1; }
    end=$(date +%s.%N)
    walls+="$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }') "
    # "  3/393 Test #171: Name ......   Passed    0.80 sec"
    read -r most sum < <(sed -nE 's/.*Test +#[0-9]+: .* ([0-9.]+) sec$/\1/p' "$out" |
      awk '{ s += $1; if ($1 > m) m = $1 } END { print m, s }')
    longest+="$most "
    packed+="$(awk -v s="$sum" -v j="$jobs" 'BEGIN { printf "%.2f", s / j }') "
  done
  printf '%s, ctest -j%s: wall median %.2f s (runs: %s); longest test median %.2f s, summed test time / %s jobs median %.2f s\n' \
    "$what" "$jobs" "$(tr ' ' '\n' <<<"$walls" | grep . | median)" "${walls% }" \
    "$(tr ' ' '\n' <<<"$longest" | grep . | median)" "$jobs" "$(tr ' ' '\n' <<<"$packed" | grep . | median)"
}

echo "suite_bench: $(ctest --test-dir "$build" -N --label-exclude package | sed -n 's/^Total Tests: //p') tests of $build, $runs runs each"
measure "every core" env
measure "two cores" taskset -c 0,1
