#!/bin/sh
# Runs the bundled temperature scan (examples/scan/ferokin.inp: 100 x 100, started
# ordered, 25 temperatures from 1.5 to 3.5, 10 to 16 blocks at each, about a minute)
# with the real program in a scratch directory, without a visible window, then makes
# its report without the first record (the header's run, which only equilibrates)
# and keeps the picture as docs/report-example.png.
#
# Usage: scripts/make-report-example.sh [build-directory]
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$top/build}" && pwd)"
for binary in "$build/ferokin" "$build/ferokin-report"; do
    [ -x "$binary" ] || { echo "make-report-example: $binary not built" >&2; exit 2; }
done
scratch="$(mktemp -d "${TMPDIR:-/tmp}/ferokin-scan.XXXXXX")"
cp "$top/examples/scan/ferokin.inp" "$scratch/"
echo "Running the scan in $scratch (about a minute)"
start=$(date +%s)
(cd "$scratch" && SDL_VIDEODRIVER=offscreen "$build/ferokin")
echo "The scan took $(($(date +%s) - start)) s"
(cd "$scratch" && "$build/ferokin-report" --leave-out-first)
mkdir -p "$top/docs"
cp "$scratch/report.png" "$top/docs/report-example.png"
echo "docs/report-example.png written; the scan's files stay in $scratch"
