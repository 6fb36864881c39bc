#!/bin/sh
# Installs what is missing, builds, and starts ferokin in a scratch directory on the
# bundled example: a 100 x 100 lattice near the critical temperature.
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/install-deps.sh" run
"$top/scripts/build.sh"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/ferokin.XXXXXX")"
cp "$top/examples/ferokin.inp" "$scratch/"
echo "Working directory: $scratch (trace.out and saved screens go there)"
cd "$scratch"
exec "$top/build/ferokin"
