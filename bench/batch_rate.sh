#!/bin/bash
# The real program in batch mode against the engine benchmark: update attempts per
# second of ferokin itself (SDL's offscreen driver, 100 x 100, T = 2.269, random
# start, one measurement per MCS, every changed cell drawn, the window presented as
# it budgets its frames) beside the engine's update step alone. The two alternate,
# so that a shared machine slows both alike; medians of the repetitions. The
# program's time is its processor time, less that of a run of one MCS (start-up
# and shutdown).
#
# Usage: bench/batch_rate.sh [build-directory] [repetitions]
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$top/build}" && pwd)"
repetitions="${2:-5}"
binary="$build/ferokin"
bench="$build/bench/ferokin_bench"
mcs=3000
work="$(mktemp -d "${TMPDIR:-/tmp}/ferokin-rate.XXXXXX")"
trap 'rm -rf "$work"' EXIT
cd "$work"

# Processor seconds (user + system) of one batch run of $1 MCS.
run_seconds() {
    printf '100 100\n1\n0.0\n2.269 0.0\n%d 0 1\nAUT\n-1 0 0 0\n' "$1" >ferokin.inp
    local TIMEFORMAT='%U %S'
    { time SDL_VIDEODRIVER=offscreen "$binary" >/dev/null 2>&1; } 2>&1 | awk '{ print $1 + $2 }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: >engine.txt
: >program.txt
for _ in $(seq "$repetitions"); do
    "$bench" --benchmark_filter=BM_EngineUpdateStep --benchmark_min_time=1 2>/dev/null |
        sed -n 's/.*items_per_second=\([0-9.]*\)M\/s.*/\1/p' >>engine.txt
    overhead=$(run_seconds 1)
    seconds=$(run_seconds $mcs)
    awk -v s="$seconds" -v o="$overhead" -v a=$((mcs * 10000)) \
        'BEGIN { printf "%.2f\n", a / (s - o) / 1e6 }' >>program.txt
done
engine=$(median <engine.txt)
program=$(median <program.txt)
printf '%-62s %s\n' "update attempts per second, the engine's update step" "${engine} million"
printf '%-62s %s\n' "update attempts per second, ferokin in batch mode (offscreen)" "${program} million"
awk -v p="$program" -v e="$engine" 'BEGIN { printf "%-62s %.2f\n", "ferokin / engine", p / e }'
