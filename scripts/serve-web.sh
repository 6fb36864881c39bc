#!/bin/sh
# Serves the site of the browser version built by scripts/build-web.sh
# (build-web/site/, or $FEROKIN_WEB_DIR) on 127.0.0.1 and prints its address.
# Usage: scripts/serve-web.sh [port] (8013 unless given; 0 for any free one)
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
dir="${FEROKIN_WEB_DIR:-$top/build-web/site}"
[ -f "$dir/ferokin.wasm" ] || { echo "serve-web: $dir holds no site; run scripts/build-web.sh first" >&2; exit 2; }
exec node "$top/web/page/serve.js" "$dir" "${1:-8013}"
