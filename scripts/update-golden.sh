#!/bin/sh
# Regenerates the golden pictures under tests/golden/ after a deliberate change of
# the screen. Look at every changed picture before committing it.
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/build.sh" build
FEROKIN_UPDATE_GOLDEN=1 "$top/build/tests/ferokin_tests" --gtest_filter='*Golden*'
git -C "$top" status --short tests/golden
