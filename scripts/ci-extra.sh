#!/bin/sh
# What CI runs beyond the README's test command: the tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, the parameter-file fuzzer for a
# minute, the validation against the exact solution, and the code layout check.
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"

echo "== layout (clang-format)"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
./scripts/build.sh build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFEROKIN_SANITIZE=ON -DFEROKIN_BENCH=OFF
(cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --output-on-failure -j "$(nproc)" -LE x11)

echo "== the Debian package"
./scripts/package-check.sh build

echo "== validation against the exact solution"
./scripts/validate.sh build

if [ -x scripts/fuzz.sh ]; then
    echo "== fuzzing the parameter file"
    ./scripts/fuzz.sh 60
fi
