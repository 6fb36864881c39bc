#!/bin/sh
# Runs the bundled temperature scan with ferokin-scan (examples/scan/plan.txt: 100 x
# 100, J = 1, 32 temperatures from 1.5 to 3.5, seed 1; about half a minute on 8
# processors) in a scratch directory, and its report. With --update-docs it also keeps
# the report's picture as docs/report-example.png, the one README shows; without, the
# tracked picture is left alone.
#
# Usage: scripts/make-report-example.sh [--update-docs] [build-directory]
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
update=no
[ "${1:-}" = "--update-docs" ] && { update=yes; shift; }
build="$(cd "${1:-$top/build}" && pwd)"
for binary in "$build/ferokin" "$build/ferokin-report" "$build/ferokin-scan"; do
    [ -x "$binary" ] || { echo "make-report-example: $binary not built" >&2; exit 2; }
done
scratch="$(mktemp -d "${TMPDIR:-/tmp}/ferokin-scan.XXXXXX")"
cp "$top/examples/scan/plan.txt" "$scratch/"
echo "Running the bundled scan in $scratch"
start=$(date +%s)
"$build/ferokin-scan" "$scratch"
echo "The scan and its report took $(($(date +%s) - start)) s"
if [ "$update" = yes ]; then
    mkdir -p "$top/docs"
    cp "$scratch/report.png" "$top/docs/report-example.png"
    echo "docs/report-example.png written"
fi
echo "The scan's files stay in $scratch"
