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
# blocks' own c would be biased low, by critical slowing down near T_c. The figures,
# the exact values and the bound are ferokin-report's (--check-exact): the same code
# as the scan report's.
#
# Usage: scripts/validate.sh [build-directory]   (exit status 1 if any check fails)
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$top/build}" && pwd)"
binary="$build/ferokin"
report="$build/ferokin-report"
for f in "$binary" "$report"; do
    [ -x "$f" ] || { echo "validate: $f not built" >&2; exit 2; }
done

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
# The directories whose run ended well, in the order of the runs.
set --
while read -r side t equilibration blocks block; do
    dir="$work/$side-$t"
    if [ "$(cat "$dir/status")" != 0 ]; then
        echo "L = $side, T = $t: ferokin failed: $(cat "$dir/stderr.txt")"
        status=1
    else
        set -- "$@" "$dir"
    fi
done <<EOF
$runs
EOF
# The first record of each trace.out is its equilibration run.
if [ $# -gt 0 ]; then
    "$report" --check-exact=4 --leave-out-first "$@" || status=1
fi
printf '\n%d runs in %d s\n' "$(echo "$runs" | wc -l)" "$elapsed"
exit $status
