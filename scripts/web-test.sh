#!/bin/sh
# The browser tests: builds the browser version (scripts/build-web.sh), serves it on
# 127.0.0.1 and runs tests/web in Debian's Chromium, headless, through puppeteer-core
# as pinned by tests/web/package-lock.json (it uses the system's browser and
# downloads none). The in-process screens and the native report they are compared
# with come from the native build. The scenarios that pass through the program's
# waits run a second time against a build with Asyncify's checks
# (FEROKIN_WEB_ASYNCIFY_CHECKS), where an unwind through a function missing from
# web/asyncify_functions.txt traps instead of going unnoticed. The native build's
# desktop program runs the bundled examples beside the page, with the same seeds, for
# the same trace.out (tests/web/same-seed.test.js), and its ferokin-scan small scans
# beside the page's, for the same merged files (tests/web/scan.test.js). The page's
# server is tested with plain HTTP requests (tests/web/server.test.js) and the site's
# policy in Chromium (tests/web/policy.test.js); the site served is the build's site/
# folder.
# Usage: scripts/web-test.sh [native-build-directory]   (build/ unless given)
# The browser builds go to $FEROKIN_WEB_BUILD (build-web/ unless set) and
# $FEROKIN_WEB_CHECKED_BUILD (the same with -checked unless set).
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
native="$(cd "${1:-$top/build}" && pwd)"
web="${FEROKIN_WEB_BUILD:-$top/build-web}"
checked="${FEROKIN_WEB_CHECKED_BUILD:-$web-checked}"
for f in "$native/tests/ferokin_web_reference" "$native/ferokin-report" "$native/ferokin" "$native/ferokin-scan"; do
    [ -x "$f" ] || { echo "web-test: $f is not built" >&2; exit 2; }
done
"$top/scripts/install-deps.sh" test
"$top/scripts/build-web.sh" "$web" >/dev/null
"$top/scripts/build-web.sh" "$checked" -DFEROKIN_WEB_ASYNCIFY_CHECKS=ON >/dev/null

# The test's node modules live in the build directory.
node_modules="$("$top/scripts/web-modules.sh" "$web")"

work="$(mktemp -d "${TMPDIR:-/tmp}/ferokin-web-test.XXXXXX")"
servers=""
cleanup() {
    for server in $servers; do kill "$server" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT
cp "$top/examples/ferokin.inp" "$work/ferokin.inp"
(cd "$work" && "$native/tests/ferokin_web_reference" startup.ppm glyphs.json)

# Serves directory $1, logging to $2; sets `address`.
serve() {
    node "$top/web/page/serve.js" "$1" 0 >"$2" 2>&1 &
    servers="$servers $!"
    address=""
    for _ in $(seq 50); do
        address="$(sed -n 's/.* at \(http:[^ ]*\)$/\1/p' "$2")"
        [ -n "$address" ] && return 0
        sleep 0.1
    done
    echo "web-test: the server of $1 did not start:" >&2
    cat "$2" >&2
    exit 1
}
serve "$web/site" "$work/serve.log"
page="$address"
serve "$checked/site" "$work/serve-checked.log"
checked_page="$address"

FEROKIN_WEB_URL="$page" FEROKIN_WEB_CHECKED_URL="$checked_page" FEROKIN_WEB_REFERENCE="$work" \
    FEROKIN_WEB_SITE="$web/site" \
    FEROKIN_NATIVE_REPORT="$native/ferokin-report" FEROKIN_NATIVE_PROGRAM="$native/ferokin" \
    FEROKIN_NATIVE_SCAN="$native/ferokin-scan" \
    FEROKIN_TOP="$top" NODE_PATH="$node_modules" \
    node --test --test-concurrency=1 "$top/tests/web/"
