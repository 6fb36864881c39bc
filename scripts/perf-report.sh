#!/bin/sh
# The performance report: the benchmarks of bench/, the real binary's batch-mode
# rate against the engine (bench/batch_rate.sh), what flushing trace.out to the disk
# costs a scan of short runs (bench/trace_flush.sh), and the real binary under Xvfb
# (CPU share idle in the menu, CPU share and measurements per second during a run
# started from the menu on 100 x 100 with one measurement per MCS, time from start
# to the first complete frame).
#
# Usage: scripts/perf-report.sh [build-directory]
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$top/build}" && pwd)"
binary="$build/ferokin"
bench="$build/bench/ferokin_bench"
ticks=$(getconf CLK_TCK)
work="$(mktemp -d "${TMPDIR:-/tmp}/ferokin-perf.XXXXXX")"
display=":$((500 + $$ % 300))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
sleep 1
export DISPLAY="$display"
unset SDL_VIDEODRIVER || true

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
now_ms() { date +%s%3N; }
# CPU share of process $1 over $2 seconds, in per cent of one core.
cpu_share() {
    a=$(cpu_ticks "$1"); sleep "$2"; b=$(cpu_ticks "$1")
    awk -v a="$a" -v b="$b" -v t="$ticks" -v s="$2" 'BEGIN { printf "%.2f", 100 * (b - a) / t / s }'
}

echo "== benchmarks"
# Interleaved repetitions, medians: the machine may be shared, and the order of the
# benchmarks should not decide which one runs on a quiet core.
"$bench" --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true 2>/dev/null | grep -E "^Benchmark|^-|_median"

echo
echo "== batch mode against the engine"
"$top/bench/batch_rate.sh" "$build" 5

echo
echo "== short runs, trace.out on the disk against in memory"
"$top/bench/trace_flush.sh" "$build" 7

printf '100 100\n1\n0.0\n2.269 0.0\n25000 0 1\nMAN\n' >"$work/ferokin.inp"
cd "$work"
start=$(now_ms)
"$binary" >/dev/null 2>&1 &
pid=$!
window=""
while [ -z "$window" ]; do
    window=$(xdotool search --onlyvisible --name '^ferokin$' 2>/dev/null | head -n 1)
    [ -n "$window" ] || sleep 0.01
done
xdotool windowfocus "$window"
# The first complete frame: F12 until a saved screen holds the lattice frame's
# corner, the last thing the start-up screen draws before the menu words.
first_frame=""
while [ -z "$first_frame" ]; do
    xdotool key F12
    for f in ferokin-*.png; do
        [ -e "$f" ] && first_frame=$(( $(now_ms) - start ))
    done
    [ -n "$first_frame" ] || sleep 0.01
done
sleep 2
idle=$(cpu_share "$pid" 10)
run_start=$(now_ms)
xdotool key r
sleep 2
running=$(cpu_share "$pid" 10)
xdotool key n
run_end=$(now_ms)
sleep 1
xdotool key x
wait "$pid" || true
count=$(head -n 1 trace.out | cut -c9-15 | tr -d ' ')
mcs=$(head -n 1 trace.out | cut -c2-8 | tr -d ' ')
rate=$(awk -v c="$count" -v a="$run_start" -v b="$run_end" 'BEGIN { printf "%.1f", c / ((b - a) / 1000) }')
echo
echo "== the real binary under Xvfb"
printf '%-58s %s\n' "time from start to the first complete frame (saved by F12)" "${first_frame} ms"
printf '%-58s %s\n' "CPU share idle in the menu (10 s)" "${idle} % of a core"
printf '%-58s %s\n' "CPU share during a menu run, 100 x 100, 1 per MCS (10 s)" "${running} % of a core"
printf '%-58s %s\n' "measurements per second during that run" "$rate (of at most 100; $count in $mcs MCS)"
