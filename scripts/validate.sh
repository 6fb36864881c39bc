#!/bin/sh
# Validation against the exact solution: the real ferokin binary, in batch mode with
# SDL's offscreen driver, J = 1, H = 0, started ordered, on a 32 x 32 torus at
# T = 1.8, 2.0, 2.269, 2.6, 3.0, 4.0 and on a 100 x 100 torus at the same
# temperatures but T_c. Each figure must lie within four standard errors of the
# exact value:
#   - the mean energy per spin against the same finite torus (Kaufman);
#   - below T_c, away from the transition, <|m|> against the spontaneous
#     magnetization of the infinite lattice (Yang), which these tori reach within
#     far less than the error there;
#   - the specific heat per spin, c = N var(e) / T^2, against Kaufman's c for the
#     same torus.
#
# Each temperature is one equilibration run followed by independent blocks (batch
# lines, which clear the statistics); the errors come from the run itself. e and
# |m|: the mean of the block means, error the standard error of the block means. c:
# the variance pooled over the blocks (the mean of the blocks' sigma_e^2 plus the
# variance of their means), error by the jackknife over the blocks. The mean of the
# blocks' own c would be biased low, by critical slowing down near T_c.
#
# Usage: scripts/validate.sh [build-directory]   (exit status 1 if any check fails)
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$top/build}" && pwd)"
binary="$build/ferokin"
reference="$top/tests/data/exact-ising.csv"
[ -x "$binary" ] || { echo "validate: $binary not built" >&2; exit 2; }

# side, temperature, equilibration MCS, blocks, MCS per block
runs="32 1.8 1000 16 8000
32 2.0 1000 16 8000
32 2.269 20000 16 60000
32 2.6 1000 16 8000
32 3.0 1000 16 8000
32 4.0 1000 16 8000
100 1.8 1000 16 1500
100 2.0 1000 16 1500
100 2.6 1000 16 2000
100 3.0 1000 16 1500
100 4.0 1000 16 1500"
work="$(mktemp -d "${TMPDIR:-/tmp}/ferokin-validate.XXXXXX")"
trap 'rm -rf "$work"' EXIT

started=$(date +%s)
echo "$runs" | {
while read -r side t equilibration blocks block; do
    dir="$work/$side-$t"
    mkdir -p "$dir"
    {
        printf '%d %d\n1\n1.0\n%s 0.0\n%d 0 1\nAUT\n' "$side" "$side" "$t" "$equilibration"
        k=0
        while [ $k -lt "$blocks" ]; do printf '%s 0.0 %d 0\n' "$t" "$block"; k=$((k + 1)); done
        printf -- '-1 0 0 0\n'
    } >"$dir/ferokin.inp"
    (cd "$dir" && SDL_VIDEODRIVER=offscreen "$binary" >stdout.txt 2>stderr.txt; echo $? >status) &
done
wait
}
elapsed=$(($(date +%s) - started))

status=0
printf 'Validation against the exact solution, J = 1, H = 0, one measurement per MCS\n'
printf 'e and c: the same finite torus (Kaufman); |m|: the infinite lattice (Yang)\n\n'
printf '%-4s %-6s %-13s %-9s %-21s %-10s %s\n' \
    "L" "T" "blocks x MCS" "quantity" "measured +- error" "exact" "diff/error"
echo "$runs" | while read -r side t equilibration blocks block; do
    dir="$work/$side-$t"
    if [ "$(cat "$dir/status")" != 0 ]; then
        echo "L = $side, T = $t: ferokin failed: $(cat "$dir/stderr.txt")"
        echo 1 >"$work/failed"
        continue
    fi
    # L, T, e_L, e_inf, m_Yang, c_L, c_inf
    exact="$(awk -F, -v l="$side" -v t="$t" '$1 == l && $2 + 0 == t + 0 { print $3, $5, $6 }' \
        "$reference")"
    # Skip the equilibration record; columns 32-39 mean m, 48-55 mean e, 56-63 sigma e.
    tail -n +2 "$dir/trace.out" | awk -v l="$side" -v t="$t" -v exact="$exact" \
        -v shape="$blocks x $block" '
        {
            m[NR] = substr($0, 32, 8) + 0; if (m[NR] < 0) m[NR] = -m[NR]
            e[NR] = substr($0, 48, 8) + 0; s[NR] = substr($0, 56, 8) + 0; n = NR
        }
        # c from blocks 1..n without block `left` (0: none).
        function heat(left,   k, count, within, mean, between) {
            count = 0; within = 0; mean = 0
            for (k = 1; k <= n; k++) if (k != left) { count++; within += s[k] ^ 2; mean += e[k] }
            within /= count; mean /= count
            between = 0
            for (k = 1; k <= n; k++) if (k != left) between += (e[k] - mean) ^ 2
            between /= count
            return l * l * (within + between) / (t * t)
        }
        function report(name, value, error, reference,   d, verdict) {
            d = error > 0 ? (value - reference) / error : 0
            verdict = (d > 4 || d < -4) ? "  FAIL" : ""
            if (verdict != "") failed = 1
            printf "%-4s %-6s %-13s %-9s %8.5f +- %-9.5f %-10.6f %+6.2f%s\n", \
                l, t, shape, name, value, error, reference, d, verdict
            shape = ""
        }
        function blockMean(values, name, reference,   k, mean, var) {
            mean = 0; for (k = 1; k <= n; k++) mean += values[k]; mean /= n
            var = 0; for (k = 1; k <= n; k++) var += (values[k] - mean) ^ 2; var /= (n - 1)
            report(name, mean, sqrt(var / n), reference)
        }
        END {
            split(exact, x, " ")
            blockMean(e, "energy", x[1])
            if (t + 0 < 2.2) blockMean(m, "|m|", x[2])
            jack = 0; spread = 0
            for (k = 1; k <= n; k++) { c[k] = heat(k); jack += c[k] / n }
            for (k = 1; k <= n; k++) spread += (c[k] - jack) ^ 2
            report("c", heat(0), sqrt((n - 1) / n * spread), x[3])
            exit failed
        }' || echo 1 >"$work/failed"
done
[ -e "$work/failed" ] && status=1
printf '\n%d runs in %d s\n' "$(echo "$runs" | wc -l)" "$elapsed"
exit $status
