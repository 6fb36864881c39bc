#!/bin/sh
# Pictures of the page for the README, one for each kind of window: a desktop
# (1280 x 800) as docs/browser.png, a phone in portrait (390 x 844) as
# docs/browser-phone.png and in landscape (844 x 390) as
# docs/browser-phone-landscape.png, each with a run under way after one finished run
# (web/page-screenshots.js). Builds the page first (scripts/build-web.sh) and drives
# the system's Chromium through puppeteer-core (scripts/web-modules.sh). Not a test:
# the pictures differ from run to run, as the runs do. With --scan, the page's
# temperature scan under way instead, its form and progress bar, in the same three
# windows: docs/browser-scan.png, docs/browser-scan-phone.png and
# docs/browser-scan-phone-landscape.png.
# Usage: scripts/page-screenshots.sh [--scan] [output-directory]   (docs/ unless given;
# the browser build goes to $FEROKIN_WEB_BUILD, build-web/ unless set)
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
scan=""
if [ "${1:-}" = "--scan" ]; then
    scan="--scan"
    shift
fi
out="$(mkdir -p "${1:-$top/docs}" && cd "${1:-$top/docs}" && pwd)"
web="${FEROKIN_WEB_BUILD:-$top/build-web}"
"$top/scripts/build-web.sh" "$web" >/dev/null
node_modules="$("$top/scripts/web-modules.sh" "$web")"

log="$(mktemp "${TMPDIR:-/tmp}/ferokin-screenshots.XXXXXX")"
server=""
trap '[ -n "$server" ] && kill "$server"; rm -f "$log"' EXIT
node "$top/web/page/serve.js" "$web/site" 0 >"$log" 2>&1 &
server=$!
address=""
for _ in $(seq 50); do
    address="$(sed -n 's/.* at \(http:[^ ]*\)$/\1/p' "$log")"
    [ -n "$address" ] && break
    sleep 0.1
done
[ -n "$address" ] || { echo "page-screenshots: the server did not start:" >&2; cat "$log" >&2; exit 1; }
NODE_PATH="$node_modules" node "$top/web/page-screenshots.js" $scan "$address" "$out" "${CHROMIUM:-/usr/bin/chromium}"
