#!/bin/sh
# The one list of the Debian packages ferokin needs, in two sets:
#   run   to build and run the program and the report (scripts/demo.sh)
#   test  the run set and what the tests, the benchmarks, the fuzzer, the browser
#         build and its tests need (scripts/test.sh, scripts/build-web.sh,
#         scripts/web-test.sh)
# Installs only what is missing, so a second run is quick and needs no root. When
# another program holds the package manager (unattended-upgrades, another apt), it
# waits for it, up to FEROKIN_APT_WAIT seconds (300 unless set).
# Usage: scripts/install-deps.sh [--dry-run] [run|test]   (test unless given)
#   --dry-run  say what is missing, wait for the package manager as an installation
#              would, and print the commands instead of running them
set -eu
dry=no
[ "${1:-}" = "--dry-run" ] && { dry=yes; shift; }
set_name="${1:-test}"

run_packages="build-essential cmake pkg-config libsdl2-dev libx11-dev libpng-dev libpcg-cpp-dev
  unifont"
# GNU parallel is for running the batch files of a scan side by side.
test_packages="$run_packages libgtest-dev libbenchmark-dev clang libclang-rt-14-dev clang-format
  xvfb xdotool emscripten chromium parallel"
# The browser version's tests drive Chromium from node (puppeteer-core, from npm). A
# node from elsewhere (NodeSource's nodejs carries its own npm and conflicts with
# Debian's) does as well as Debian's.
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
    test_packages="$test_packages nodejs npm"
fi
case "$set_name" in
run) packages="$run_packages" ;;
test) packages="$test_packages" ;;
*)
    echo "usage: scripts/install-deps.sh [--dry-run] [run|test]" >&2
    exit 2
    ;;
esac

# One query for the whole list: a package dpkg has never heard of is missing too.
# shellcheck disable=SC2086
installed="$(dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' $packages 2>/dev/null |
    awk 'substr($2, 2, 1) == "i" { print $1 }')" || true
missing=""
for p in $packages; do
    echo "$installed" | grep -qx "$p" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$dry" = yes ]; then echo "Missing:$missing"; else echo "Installing:$missing"; fi

# The process holding one of the package manager's locks, as "name (pid N)", or
# nothing. /proc/locks shows apt's and dpkg's fcntl locks and flock(1)'s alike, to
# anyone, where opening the lock files would take root.
lock_holder() {
    for f in /var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock \
        /var/cache/apt/archives/lock; do
        [ -e "$f" ] || continue
        # /proc/locks names a file by its device's major and minor in hex and its inode.
        dev="$(stat -L -c %d "$f")"
        file="$(printf '%02x:%02x:%s' $(((dev >> 8) & 0xfff)) $(((dev & 0xff) | ((dev >> 12) & 0xfff00))) \
            "$(stat -L -c %i "$f")")"
        pid="$(awk -v file="$file" '$2 != "->" && $6 == file { print $5; exit }' /proc/locks)"
        if [ -n "$pid" ]; then
            echo "$(cat "/proc/$pid/comm" 2>/dev/null || echo "a process") (pid $pid)"
            return
        fi
    done
}

limit="${FEROKIN_APT_WAIT:-300}"
waited=0
holder="$(lock_holder)"
if [ -n "$holder" ]; then
    echo "Waiting for the package manager, held by $holder (up to $limit s)..."
    while [ -n "$holder" ] && [ "$waited" -lt "$limit" ]; do
        sleep 1
        waited=$((waited + 1))
        holder="$(lock_holder)"
    done
    if [ -n "$holder" ]; then
        echo "install-deps: the package manager is still held by $holder after $limit s;" \
            "run this again when it is done" >&2
        exit 1
    fi
fi

if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
# Another program may take the lock between the look above and apt-get; apt-get then
# waits for what is left of the time.
timeout="-o DPkg::Lock::Timeout=$((limit - waited))"
if [ "$dry" = yes ]; then
    echo "${sudo:+$sudo }apt-get $timeout update -qq"
    echo "${sudo:+$sudo }env DEBIAN_FRONTEND=noninteractive apt-get $timeout install -y -qq" \
        "--no-install-recommends$missing"
    exit 0
fi
# shellcheck disable=SC2086
$sudo apt-get $timeout update -qq
# shellcheck disable=SC2086
$sudo env DEBIAN_FRONTEND=noninteractive apt-get $timeout install -y -qq --no-install-recommends \
    $missing >/dev/null
