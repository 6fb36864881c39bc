#!/bin/sh
# Builds the browser version (the program, the report and the page) into build-web/
# (or the directory given), with Debian's emscripten; installs what is missing.
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:-$top/build-web}"
missing=""
for p in emscripten cmake libpcg-cpp-dev unifont; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
command -v node >/dev/null 2>&1 || missing="$missing nodejs"
if [ -n "$missing" ]; then
    echo "Installing:$missing"
    if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing >/dev/null
fi
# Debian's em++ finds its JavaScript modules (acorn) only through NODE_PATH.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
emcmake cmake -S "$top/web" -B "$dir" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$dir" -j "$(nproc)"
echo "The page is in $dir; scripts/serve-web.sh serves it."
