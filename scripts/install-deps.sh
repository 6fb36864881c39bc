#!/bin/sh
# Installs the Debian packages ferokin needs to build, run and test; installs only
# what is missing, so a second run is quick.
set -eu
packages="build-essential cmake pkg-config libsdl2-dev libpng-dev libpcg-cpp-dev unifont libgtest-dev
  libbenchmark-dev clang libclang-rt-14-dev clang-format xvfb xdotool emscripten chromium"
# The browser version's tests drive Chromium from node (puppeteer-core, from npm).
command -v npm >/dev/null 2>&1 || packages="$packages nodejs npm"
missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing >/dev/null
