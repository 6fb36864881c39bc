#!/bin/bash
# The real program in batch mode against the loops of bench/update_step_bench.cpp, in
# one interleaved run (a shared machine slows all alike), medians of the repetitions:
#   - ferokin on 100 x 100 (SDL's offscreen driver, T = 2.269, random start, one
#     measurement per MCS, the window presented as it budgets its frames) against
#     the reference loop, the heat-bath rule as fast as it goes (target: within 1.5 x
#     its time per attempt);
#   - the engine's update step against a bare loop of its own arithmetic and
#     generator (target: within 1.1 x);
#   - ferokin on 8 x 8, the same number of attempts in 64-attempt measurement
#     intervals, against its own 100 x 100 time per attempt (target: within 2 x).
# The program's time is its processor time, less that of a run of one MCS
# (start-up and shutdown).
#
# Usage: bench/batch_rate.sh [build-directory] [repetitions]
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$top/build}" && pwd)"
repetitions="${2:-5}"
binary="$build/ferokin"
bench="$build/bench/ferokin_bench"
attempts=30000000 # 3000 MCS of 100 x 100
work="$(mktemp -d "${TMPDIR:-/tmp}/ferokin-rate.XXXXXX")"
trap 'rm -rf "$work"' EXIT
cd "$work"

# Processor seconds (user + system) of one batch run of $2 MCS on a $1 x $1 lattice.
run_seconds() {
    printf '%d %d\n1\n0.0\n2.269 0.0\n%d 0 1\nAUT\n-1 0 0 0\n' "$1" "$1" "$2" >ferokin.inp
    local TIMEFORMAT='%U %S'
    { time SDL_VIDEODRIVER=offscreen "$binary" >/dev/null 2>&1; } 2>&1 | awk '{ print $1 + $2 }'
}

# Nanoseconds per attempt of the program on a $1 x $1 lattice.
program_ns() {
    local overhead seconds
    overhead=$(run_seconds "$1" 1)
    seconds=$(run_seconds "$1" $((attempts / ($1 * $1))))
    awk -v s="$seconds" -v o="$overhead" -v a=$attempts 'BEGIN { printf "%.3f\n", (s - o) / a * 1e9 }'
}

# Nanoseconds per attempt of the benchmark loop $1.
loop_ns() {
    "$bench" --benchmark_filter="^$1\$" --benchmark_min_time=0.5 2>/dev/null |
        sed -n 's/.*items_per_second=\([0-9.]*\)M\/s.*/\1/p' | awk '{ printf "%.3f\n", 1e3 / $1 }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for name in reference engine bare program100 program8; do : >"$name.txt"; done
for _ in $(seq "$repetitions"); do
    loop_ns BM_ReferenceLoop >>reference.txt
    loop_ns BM_EngineUpdateStep >>engine.txt
    loop_ns BM_BareLoopUpdateStep >>bare.txt
    program_ns 100 >>program100.txt
    program_ns 8 >>program8.txt
done
for name in reference engine bare program100 program8; do
    eval "$name=$(median <"$name.txt")"
done
line() { printf '%-64s %s\n' "$1" "$2"; }
line "ns per attempt, reference loop (one 64-bit draw, flat lattice)" "$reference"
line "ns per attempt, the engine's update step" "$engine"
line "ns per attempt, a bare loop of the engine's arithmetic" "$bare"
line "ns per attempt, ferokin in batch mode, 100 x 100" "$program100"
line "ns per attempt, ferokin in batch mode, 8 x 8" "$program8"
ratio() { awk -v a="$2" -v b="$3" -v t="$4" -v n="$1" 'BEGIN { printf "%-64s %.2f (target %s)\n", n, a / b, t }'; }
ratio "ferokin 100 x 100 / reference loop" "$program100" "$reference" "<= 1.5"
ratio "engine / bare loop" "$engine" "$bare" "<= 1.1"
ratio "ferokin 8 x 8 / ferokin 100 x 100, per attempt" "$program8" "$program100" "<= 2"
