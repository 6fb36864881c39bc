#!/bin/sh
# Builds the Debian package and checks it: the files it installs, and that the
# installed program starts and runs a short batch file (SDL's offscreen driver, so no
# display is needed) and the installed ferokin-scan a tiny scan. With --install it
# installs the package on this machine with dpkg (needs root) and runs the installed
# /usr/bin/ferokin and /usr/bin/ferokin-scan instead.
#
# Usage: scripts/package-check.sh [--install] [build-directory]
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
install=no
[ "${1:-}" = "--install" ] && { install=yes; shift; }
build="$(cd "${1:-$top/build}" && pwd)"
(cd "$build" && cpack -G DEB >/dev/null 2>&1)
# The newest: an older version's package may still lie in the build directory.
package="$(ls -t "$build"/ferokin_*.deb | head -n 1)"
work="$(mktemp -d "${TMPDIR:-/tmp}/ferokin-package.XXXXXX")"
trap 'rm -rf "$work"' EXIT

dpkg-deb -c "$package" >"$work/contents"
for f in usr/bin/ferokin usr/bin/ferokin-report usr/bin/ferokin-scan \
    usr/share/applications/ferokin.desktop usr/share/icons/hicolor/64x64/apps/ferokin.png \
    usr/share/man/man6/ferokin.6 usr/share/man/man1/ferokin-scan.1; do
    grep -q "\./$f\$" "$work/contents" || { echo "package-check: $f missing" >&2; exit 1; }
done
if [ "$install" = yes ]; then
    dpkg -i "$package" >/dev/null
    binary=/usr/bin/ferokin
else
    dpkg-deb -x "$package" "$work/root"
    binary="$work/root/usr/bin/ferokin"
fi
mkdir "$work/run"
printf '8 8\n1\n1.0\n2.0 0.0\n5 0 1\nAUT\n-1 /\n' >"$work/run/ferokin.inp"
(cd "$work/run" && SDL_VIDEODRIVER=offscreen "$binary")
[ "$(wc -l <"$work/run/trace.out")" -eq 1 ] || { echo "package-check: no record" >&2; exit 1; }
man -l "$work/root/usr/share/man/man6/ferokin.6" >/dev/null 2>&1 || [ "$install" = yes ]
# The packaged scan, with the ferokin and ferokin-report beside it.
"$(dirname "$binary")/ferokin-scan" --size 8 --from 2 --to 2.6 --points 3 --seed 1 \
    "$work/scan" >"$work/scan.log" 2>&1 || { cat "$work/scan.log" >&2; exit 1; }
[ -s "$work/scan/trace.out" ] && [ -s "$work/scan/report.csv" ] ||
    { echo "package-check: the scan merged or reported nothing" >&2; exit 1; }
echo "package-check: $(basename "$package") installs its files, and the program and the scan run"
