#!/bin/sh
# The node modules that drive the system's Chromium for the page's tests and pictures
# (puppeteer-core, pinned by tests/web/package-lock.json; it downloads no browser),
# installed into DIRECTORY/test-modules, again only when the lock file changes. Prints
# the directory to give NODE_PATH.
# Usage: scripts/web-modules.sh BROWSER-BUILD-DIRECTORY
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
modules="$1/test-modules"
if ! cmp -s "$top/tests/web/package-lock.json" "$modules/package-lock.json" ||
    [ ! -d "$modules/node_modules/puppeteer-core" ]; then
    rm -rf "$modules"
    mkdir -p "$modules"
    cp "$top/tests/web/package.json" "$top/tests/web/package-lock.json" "$modules/"
    (cd "$modules" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error) >&2
fi
echo "$modules/node_modules"
