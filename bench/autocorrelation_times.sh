#!/bin/sh
# The autocorrelation times that ferokin-scan's planner is fitted to
# (scan/autocorrelation_model.h), measured again with the engine
# (bench/autocorrelation_times): |m| and e on 16 x 16, 32 x 32, 64 x 64 and 100 x 100
# from T = 1.5 to 3.5, one line a run, as many runs at once as there are processors.
# Each run is MCS long (500000 unless given; the times near Tc on 100 x 100 need
# several million for a tenth's precision), started ordered.
#
# Usage: bench/autocorrelation_times.sh [build-directory] [MCS]
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$top/build}" && pwd)"
mcs="${2:-500000}"
tool="$build/bench/autocorrelation_times"
[ -x "$tool" ] || { echo "autocorrelation_times.sh: $tool not built" >&2; exit 2; }
for side in 16 32 64 100; do
    for t in 1.5 1.8 2.0 2.1 2.15 2.2 2.22 2.24 2.2692 2.28 2.3 2.32 2.36 2.4 2.5 2.7 3.0 3.5; do
        echo "$side $t"
    done
done | xargs -P "$(nproc)" -L 1 sh -c '
    "$0" "$2" "$3" "$1" 7 | awk -v side="$2" -v t="$3" "
        /^\|m\|/ { m = \$3 } /^e / { e = \$3 } /^reversals/ { r = \$0 }
        END { printf \"L %3d  T %-6s  tau(|m|) %8s  tau(e) %8s  %s\\n\", side, t, m, e, r }"
' "$tool" "$mcs" | sort -k2n -k4g
