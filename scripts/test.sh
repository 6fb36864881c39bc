#!/bin/sh
# Installs what is missing, builds, and runs every test.
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh" build
cd "$top/build"
ctest --output-on-failure -j "$(nproc)"
