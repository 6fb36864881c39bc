#!/bin/sh
# ferokin-scan's wall times, from its start to the end of its report, over a number of
# seeds, with the report's summary lines and the check against the exact values
# (ferokin-report --check-exact) of each scan:
#   - the default scan, 32 x 32 at 32 temperatures, on 8 jobs   (target: < 5 s)
#   - 100 x 100 at 32 temperatures, on 8 jobs                    (target: < 45 s)
#   - the finite-size study --sizes 16,32,64, on 8 jobs          (target: < 2 min),
#     with the report's gamma/nu line where it makes one
#   - the parallel efficiency of that study on 8 processes: its time on 1 job over 8
#     times its time on 8                                        (target: >= 0.85),
#     the two runs' merged files the same bytes
# and at the end the medians over the seeds. A shared machine moves these figures by
# a fifth from run to run; the load average is printed with each seed.
#
# Usage: bench/scan_bench.sh [build-directory] [seeds]   (5 seeds unless given)
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$top/build}" && pwd)"
seeds="${2:-5}"
scan="$build/ferokin-scan"
report="$build/ferokin-report"
for binary in "$scan" "$report" "$build/ferokin"; do
    [ -x "$binary" ] || { echo "scan_bench: $binary not built" >&2; exit 2; }
done
work="$(mktemp -d "${TMPDIR:-/tmp}/ferokin-scan-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# Runs ferokin-scan with the arguments, its output in $work/$1.log, and prints its wall
# seconds. A report that fails (one that reads a single directory, given several) is
# said, not fatal: the scan's time stands.
timed() {
    name="$1"
    shift
    start=$(date +%s.%N)
    status=0
    "$scan" "$@" >"$work/$name.log" 2>&1 || status=$?
    end=$(date +%s.%N)
    if [ "$status" -ne 0 ] && ! grep -q "ferokin-report ended with status" "$work/$name.log"; then
        cat "$work/$name.log" >&2
        exit 1
    fi
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.2f\n", e - s }'
}

# The report's lines of a scan's log, and the check of its directories.
summary() {
    log="$1"
    shift
    grep -E '^ferokin-report: (within|.*gamma/nu)|gamma/nu:' "$log" | sed 's/^/    /' || true
    grep 'ferokin-report ended with status' "$log" | sed 's/^/    /' || true
    "$report" --check-exact "$@" 2>/dev/null | tail -n 1 | sed 's/^/    /' || true
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: >"$work/default.txt"
: >"$work/large.txt"
: >"$work/sizes.txt"
: >"$work/efficiency.txt"
for seed in $(seq "$seeds"); do
    echo "seed $seed (load average $(cut -d ' ' -f 1-3 /proc/loadavg))"
    t=$(timed default --jobs 8 --seed "$seed" "$work/default-$seed")
    echo "  default 32 x 32, 8 jobs: $t s"
    echo "$t" >>"$work/default.txt"
    summary "$work/default.log" "$work/default-$seed"

    t=$(timed large --jobs 8 --size 100 --seed "$seed" "$work/large-$seed")
    echo "  100 x 100, 32 temperatures, 8 jobs: $t s"
    echo "$t" >>"$work/large.txt"
    summary "$work/large.log" "$work/large-$seed"

    t8=$(timed sizes --jobs 8 --sizes 16,32,64 --seed "$seed" "$work/sizes-$seed")
    echo "  --sizes 16,32,64, 8 jobs: $t8 s"
    echo "$t8" >>"$work/sizes.txt"
    summary "$work/sizes.log" "$work/sizes-$seed/L16" "$work/sizes-$seed/L32" "$work/sizes-$seed/L64"

    t1=$(timed sizes-one --jobs 1 --sizes 16,32,64 --seed "$seed" "$work/sizes-one-$seed")
    e=$(awk -v a="$t1" -v b="$t8" 'BEGIN { printf "%.3f\n", a / (8 * b) }')
    echo "  --sizes 16,32,64, 1 job: $t1 s; parallel efficiency on 8: $e"
    # One seed, the same merged files whatever the number of jobs.
    for size in L16 L32 L64; do
        for file in trace.out moments.csv; do
            [ -e "$work/sizes-$seed/$size/$file" ] || continue
            cmp -s "$work/sizes-$seed/$size/$file" "$work/sizes-one-$seed/$size/$file" ||
                { echo "scan_bench: $size/$file differs between 8 jobs and 1" >&2; exit 1; }
        done
    done
    echo "$e" >>"$work/efficiency.txt"
    rm -rf "$work/default-$seed" "$work/large-$seed" "$work/sizes-$seed" "$work/sizes-one-$seed"
done
echo "medians over $seeds seeds:"
printf '  %-44s %8s s  (target < 5 s)\n' "default 32 x 32, 8 jobs" "$(median <"$work/default.txt")"
printf '  %-44s %8s s  (target < 45 s)\n' "100 x 100, 32 temperatures, 8 jobs" "$(median <"$work/large.txt")"
printf '  %-44s %8s s  (target < 120 s)\n' "--sizes 16,32,64, 8 jobs" "$(median <"$work/sizes.txt")"
printf '  %-44s %8s    (target >= 0.85)\n' "parallel efficiency on 8 (--sizes 16,32,64)" "$(median <"$work/efficiency.txt")"
