#!/bin/bash
# What the disk costs a scan of many short runs: the real program in batch mode,
# 2000 runs of 10 MCS on 8 x 8 (SDL's offscreen driver), once with its working
# directory on the disk (under /tmp) and once in memory (/dev/shm), where a flush
# costs nothing. The two alternate, so that a shared machine slows both alike;
# medians of the wall-clock times, and their ratio. The records of trace.out reach
# the disk in groups, so the ratio should stay within 1.5.
#
# Usage: bench/trace_flush.sh [build-directory] [repetitions] [disk-directory]
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$top/build}" && pwd)"
repetitions="${2:-7}"
disk_parent="${3:-/tmp}"
binary="$build/ferokin"
runs=2000
if [ ! -d /dev/shm ]; then
    echo "trace_flush.sh: no /dev/shm to compare with" >&2
    exit 1
fi
disk="$(mktemp -d "$disk_parent/ferokin-flush.XXXXXX")"
memory="$(mktemp -d /dev/shm/ferokin-flush.XXXXXX)"
trap 'rm -rf "$disk" "$memory"' EXIT

# The header's run and a batch line for each further run, at temperatures spread
# over a scan so that no two records are alike.
{
    printf '8 8\n1\n1.0\n1.5 0.0\n10 0 1\nAUT\n'
    awk -v n=$((runs - 1)) 'BEGIN { for (k = 1; k <= n; ++k) printf "%.4f 0.0 10 0\n", 1.5 + k / n }'
    printf -- '-1 0 0 0\n'
} >"$disk/ferokin.inp"
cp "$disk/ferokin.inp" "$memory/ferokin.inp"

# Wall-clock seconds of one execution in directory $1, which must leave $runs records.
run_seconds() {
    local start end
    start=$(date +%s.%N)
    SDL_VIDEODRIVER=offscreen "$binary" "$1" >/dev/null 2>&1
    end=$(date +%s.%N)
    local records
    records=$(wc -l <"$1/trace.out")
    if [ "$records" -ne "$runs" ]; then
        echo "trace_flush.sh: $1/trace.out holds $records records, not $runs" >&2
        exit 1
    fi
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f\n", e - s }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

disk_times="$memory/disk.txt"
memory_times="$memory/memory.txt"
: >"$disk_times"
: >"$memory_times"
for _ in $(seq "$repetitions"); do
    run_seconds "$disk" >>"$disk_times"
    run_seconds "$memory" >>"$memory_times"
done
on_disk=$(median <"$disk_times")
in_memory=$(median <"$memory_times")
label="$runs runs of 10 MCS on 8 x 8, seconds"
printf '%-50s %s\n' "$label, in $disk_parent" "$on_disk"
printf '%-50s %s\n' "$label, in /dev/shm" "$in_memory"
awk -v d="$on_disk" -v m="$in_memory" -v p="$disk_parent" \
    'BEGIN { printf "%-50s %.2f\n", p " / /dev/shm", d / m }'
