#!/bin/sh
# Installs what is missing, builds, and runs every test, the browser version's too.
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/install-deps.sh" test
"$top/scripts/build.sh" build
cd "$top/build"
ctest --output-on-failure -j "$(nproc)"
# The browser version, built and tested in Chromium.
"$top/scripts/web-test.sh" "$top/build"
