#!/bin/sh
# The browser tests: builds the browser version (scripts/build-web.sh), serves it on
# 127.0.0.1 and runs tests/web in Debian's Chromium, headless, through puppeteer-core
# as pinned by tests/web/package-lock.json (it uses the system's browser and
# downloads none). The in-process screens and the native report they are compared
# with come from the native build.
# Usage: scripts/web-test.sh [native-build-directory]   (build/ unless given)
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
native="$(cd "${1:-$top/build}" && pwd)"
web="$top/build-web"
for f in "$native/tests/ferokin_web_reference" "$native/ferokin-report"; do
    [ -x "$f" ] || { echo "web-test: $f is not built" >&2; exit 2; }
done
"$top/scripts/install-deps.sh" test
"$top/scripts/build-web.sh" "$web" >/dev/null

# The test's node modules live in the build directory, installed again only when the
# lock file changes.
modules="$web/test-modules"
if ! cmp -s "$top/tests/web/package-lock.json" "$modules/package-lock.json" ||
    [ ! -d "$modules/node_modules/puppeteer-core" ]; then
    rm -rf "$modules"
    mkdir -p "$modules"
    cp "$top/tests/web/package.json" "$top/tests/web/package-lock.json" "$modules/"
    (cd "$modules" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/ferokin-web-test.XXXXXX")"
server=""
cleanup() {
    [ -n "$server" ] && kill "$server" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
cp "$top/examples/ferokin.inp" "$work/ferokin.inp"
(cd "$work" && "$native/tests/ferokin_web_reference" startup.ppm glyphs.json)

node "$top/web/page/serve.js" "$web" 0 >"$work/serve.log" 2>&1 &
server=$!
address=""
for _ in $(seq 50); do
    address="$(sed -n 's/.* at \(http:[^ ]*\)$/\1/p' "$work/serve.log")"
    [ -n "$address" ] && break
    sleep 0.1
done
[ -n "$address" ] || { echo "web-test: the server did not start:" >&2; cat "$work/serve.log" >&2; exit 1; }

FEROKIN_WEB_URL="$address" FEROKIN_WEB_REFERENCE="$work" \
    FEROKIN_NATIVE_REPORT="$native/ferokin-report" NODE_PATH="$modules/node_modules" \
    node --test --test-concurrency=1 "$top/tests/web/"
