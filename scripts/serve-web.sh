#!/bin/sh
# Serves the browser version built by scripts/build-web.sh on 127.0.0.1 and prints
# its address. Usage: scripts/serve-web.sh [port] (8013 unless given; 0 for any free one)
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
dir="${FEROKIN_WEB_DIR:-$top/build-web}"
[ -f "$dir/ferokin.wasm" ] || { echo "serve-web: $dir holds no build; run scripts/build-web.sh first" >&2; exit 2; }
exec node "$top/web/page/serve.js" "$dir" "${1:-8013}"
