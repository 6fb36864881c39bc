#!/bin/bash
# The browser version's figures beside the native ones, in one run:
#   - the engine's update attempts per second (bench/web/update_rate.cpp, the run loop's
#     attempt and cell drawing on 100 x 100 at T = 2.269), built natively and for
#     WebAssembly (node) by the two builds, alternating; medians;
#   - the page in Chromium: time to the first screen, processor time while the menu
#     waits, and the attempt rate of a batch run (bench/web/perf-page.js), beside the
#     native program's batch rate measured as bench/batch_rate.sh does.
# Usage: scripts/web-perf.sh [native-build-directory] [repetitions]
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
native="$(cd "${1:-$top/build}" && pwd)"
repetitions="${2:-3}"
web="$top/build-web"
mcs=10000
"$top/scripts/build-web.sh" "$web" >/dev/null
export NODE_PATH="/usr/share/nodejs"
cmake --build "$web" --target update_rate >/dev/null
work="$(mktemp -d "${TMPDIR:-/tmp}/ferokin-web-perf.XXXXXX")"
server=""
trap '[ -n "$server" ] && kill "$server"; rm -rf "$work"' EXIT
cmake --build "$native" --target update_rate >/dev/null

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
: >"$work/native.txt"
: >"$work/wasm.txt"
for _ in $(seq "$repetitions"); do
    "$native/bench/update_rate" 2 >>"$work/native.txt"
    node --no-experimental-fetch "$web/update_rate.js" 2 >>"$work/wasm.txt"
done
n=$(median <"$work/native.txt")
w=$(median <"$work/wasm.txt")
echo "engine, native: attempts/s, millions          $n"
echo "engine, WebAssembly (node): attempts/s, mill. $w"
awk -v n="$n" -v w="$w" 'BEGIN { printf "engine, WebAssembly / native                  %.2f\n", w / n }'

# The native program in batch mode: processor seconds, less a run of one MCS.
cd "$work"
run_seconds() {
    printf '100 100\n1\n0.0\n2.269 0.0\n%d 0 1\nAUT\n-1 0 0 0\n' "$1" >ferokin.inp
    local TIMEFORMAT='%U %S'
    { time SDL_VIDEODRIVER=offscreen "$native/ferokin" >/dev/null 2>&1; } 2>&1 | awk '{ print $1 + $2 }'
}
: >program.txt
for _ in $(seq "$repetitions"); do
    o=$(run_seconds 1)
    s=$(run_seconds $mcs)
    awk -v s="$s" -v o="$o" -v a=$((mcs * 10000)) 'BEGIN { printf "%.2f\n", a / (s - o) / 1e6 }' >>program.txt
done
echo "native program, batch run: attempts/s, mill. $(median <program.txt)"

# The native program's wall time on the batch file the page runs, start to end.
printf '100 100\n1\n0.0\n2.269 0.0\n%d 0 1\nAUT\n-1 0 0 0\n' $mcs >ferokin.inp
: >native-ms.txt
for _ in $(seq 5); do
    start=$(date +%s%N)
    SDL_VIDEODRIVER=offscreen "$native/ferokin" >/dev/null 2>&1
    echo $((($(date +%s%N) - start) / 1000000)) >>native-ms.txt
done
native_ms=$(median <native-ms.txt)
echo "native program, batch file start to end, ms   $native_ms"

node "$top/web/page/serve.js" "$web/site" 0 >serve.log 2>&1 &
server=$!
for _ in $(seq 50); do
    address="$(sed -n 's/.* at \(http:[^ ]*\)$/\1/p' serve.log)"
    [ -n "$address" ] && break
    sleep 0.1
done
NODE_PATH="$web/test-modules/node_modules" node "$top/bench/web/perf-page.js" "$address" "${CHROMIUM:-/usr/bin/chromium}" $mcs | tee page.txt
page_ms=$(sed -n 's/^page, batch file start to end, ms *\([0-9]*\).*/\1/p' page.txt)
awk -v n="$native_ms" -v p="$page_ms" 'BEGIN { printf "page / native program, same batch file         %.2f (target >= 0.6)\n", n / p }'
