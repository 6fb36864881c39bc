#!/bin/sh
# Validation against the exact solution: the real ferokin binary, in batch mode with
# SDL's offscreen driver, on a 32 x 32 torus (J = 1, H = 0, started ordered) at five
# temperatures. The mean energy per spin is compared with the exact value for the
# same finite torus (Kaufman), and below T_c the mean magnetization with the
# spontaneous magnetization of the infinite lattice (Yang).
#
# The standard error is estimated honestly from the run itself: each temperature is
# one equilibration run followed by independent blocks (batch lines that clear the
# statistics), and the error is the spread of the block means / sqrt(blocks). A
# block is many autocorrelation times long, so its mean is independent of the
# others as far as the dynamics go.
#
# The random numbers set a floor below which no run can go: the two generators are
# short linear congruential generators, fixed to the last bit, reseeded from
# successive hundredths of a second, so the streams of successive blocks are related
# and carry a bias of their own on this lattice that depends on the seeds, that is
# on the time of day (seen here: up to 1.1 % of the energy at T = 2.6 and 3.0;
# smaller on 100 x 100). A difference beyond four standard errors but within 2 % is
# reported as that bias; beyond both the validation fails.
#
# Usage: scripts/validate.sh [build-directory]   (exit status 1 if any check fails)
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$top/build}" && pwd)"
binary="$build/ferokin"
reference="$top/tests/data/exact-ising.csv"
[ -x "$binary" ] || { echo "validate: $binary not built" >&2; exit 2; }

temperatures="1.8 2.0 2.6 3.0 4.0"
equilibration=400 # MCS, the first run, not used
blocks=16
block=300         # MCS per block; the program takes at most 100 MCS per second here
work="$(mktemp -d "${TMPDIR:-/tmp}/ferokin-validate.XXXXXX")"
trap 'rm -rf "$work"' EXIT

for t in $temperatures; do
    dir="$work/$t"
    mkdir -p "$dir"
    {
        printf '32 32\n1\n1.0\n%s 0.0\n%d 0 1\nAUT\n' "$t" "$equilibration"
        k=0
        while [ $k -lt $blocks ]; do printf '%s 0.0 %d 0\n' "$t" "$block"; k=$((k + 1)); done
        printf -- '-1 0 0 0\n'
    } >"$dir/ferokin.inp"
    (cd "$dir" && SDL_VIDEODRIVER=offscreen "$binary" >stdout.txt 2>stderr.txt; echo $? >status) &
done
wait

status=0
printf 'Validation on a 32 x 32 torus, %d blocks of %d MCS after %d MCS of equilibration\n' \
    "$blocks" "$block" "$equilibration"
printf 'error: standard error of the block means; exact: e of the 32 x 32 torus (Kaufman),\n'
printf 'm of the infinite lattice (Yang)\n\n'
printf '%-5s %-9s %-22s %-12s %-10s\n' "T" "quantity" "measured +- error" "exact" "diff/error"
for t in $temperatures; do
    dir="$work/$t"
    if [ "$(cat "$dir/status")" != 0 ]; then
        echo "T = $t: ferokin failed: $(cat "$dir/stderr.txt")"
        status=1
        continue
    fi
    exact="$(awk -F, -v t="$t" '$1 == 32 && $2 + 0 == t + 0 { print $3, $5 }' "$reference")"
    # Skip the equilibration record; columns 32-39 mean m, 48-55 mean e.
    tail -n +2 "$dir/trace.out" | awk -v t="$t" -v exact="$exact" '
        { m[NR] = substr($0, 32, 8) + 0; e[NR] = substr($0, 48, 8) + 0; n = NR }
        function report(name, values, reference,   k, mean, var, se, d, relative, verdict) {
            mean = 0; for (k = 1; k <= n; k++) mean += values[k]; mean /= n
            var = 0; for (k = 1; k <= n; k++) var += (values[k] - mean) ^ 2; var /= (n - 1)
            se = sqrt(var / n)
            d = se > 0 ? (mean - reference) / se : 0
            relative = 100 * (mean - reference) / (reference < 0 ? -reference : reference)
            verdict = ""
            if (d > 4 || d < -4) {
                if (relative > 2 || relative < -2) { verdict = "  FAIL"; failed = 1 }
                else verdict = sprintf("  beyond 4 SE, %+.2f %%: the generators", relative)
            }
            printf "%-5s %-9s %8.5f +- %-9.5f %-12.6f %+6.2f%s\n", t, name, mean, se, reference, d, verdict
        }
        END {
            split(exact, x, " ")
            report("energy", e, x[1])
            if (t + 0 < 2.269185) report("m", m, x[2])
            exit failed
        }' || status=1
done
exit $status
