#!/bin/sh
# Builds the browser version (the program, the report and the page) in build-web/
# (or the directory given as $1, with further arguments passed to CMake), with
# Debian's emscripten; installs what is missing. The site, the folder to serve, is
# its site/: the page and its files alone.
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:-$top/build-web}"
[ $# -gt 0 ] && shift
"$top/scripts/install-deps.sh" test
# Debian's em++ finds its JavaScript modules (acorn) only through NODE_PATH.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
emcmake cmake -S "$top/web" -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)"
echo "The site is $dir/site; scripts/serve-web.sh serves it."
