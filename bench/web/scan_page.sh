#!/bin/bash
# The page's temperature scan timed in the system's Chromium, headless: the default
# scan (32 x 32, 32 temperatures from 1.5 to 3.5, seed 1) with 8 workers, from the
# press of "Run the scan" to its report (bench/web/scan-page.js), beside the native
# ferokin-scan's wall time on the same scan with --jobs=8, whose merged trace.out the
# page's must equal. The target: the page under 30 s.
# Usage: bench/web/scan_page.sh [native-build-directory] [repetitions]   (build/, 3)
set -eu
top="$(cd "$(dirname "$0")/../.." && pwd)"
native="$(cd "${1:-$top/build}" && pwd)"
repetitions="${2:-3}"
web="${FEROKIN_WEB_BUILD:-$top/build-web}"
workers=8
seed=1
"$top/scripts/build-web.sh" "$web" >/dev/null
node_modules="$("$top/scripts/web-modules.sh" "$web")"
[ -x "$native/ferokin-scan" ] || { echo "scan_page: $native/ferokin-scan is not built" >&2; exit 2; }
work="$(mktemp -d "${TMPDIR:-/tmp}/ferokin-scan-page.XXXXXX")"
server=""
trap '[ -n "$server" ] && kill "$server"; rm -rf "$work"' EXIT

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
: >"$work/native.txt"
for k in $(seq "$repetitions"); do
    start=$(date +%s%N)
    "$native/ferokin-scan" --size=32 --seed=$seed --jobs=$workers "$work/native-$k" >/dev/null 2>&1
    awk -v ns=$(($(date +%s%N) - start)) 'BEGIN { printf "%.2f\n", ns / 1e9 }' >>"$work/native.txt"
done
echo "native ferokin-scan, default scan, --jobs=$workers, s         $(median <"$work/native.txt")  [$(tr '\n' ' ' <"$work/native.txt" | sed 's/ $//')]"

node "$top/web/page/serve.js" "$web/site" 0 >"$work/serve.log" 2>&1 &
server=$!
address=""
for _ in $(seq 50); do
    address="$(sed -n 's/.* at \(http:[^ ]*\)$/\1/p' "$work/serve.log")"
    [ -n "$address" ] && break
    sleep 0.1
done
[ -n "$address" ] || { echo "scan_page: the server did not start:" >&2; cat "$work/serve.log" >&2; exit 1; }
NODE_PATH="$node_modules" node "$top/bench/web/scan-page.js" "$address" "${CHROMIUM:-/usr/bin/chromium}" \
    $workers $seed "$repetitions" "$work/native-1/trace.out"
