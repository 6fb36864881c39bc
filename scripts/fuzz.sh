#!/bin/sh
# Builds the parameter-file fuzzer with clang into build-fuzz and runs it for the given
# number of seconds (default 60) on a scratch copy of fuzz/corpus. Fails on any crash;
# the input that caused it is kept in build-fuzz/ as crash-* (or leak-*, timeout-*).
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
cmake -S "$top" -B "$top/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DFEROKIN_FUZZ=ON -DFEROKIN_TESTS=OFF -DFEROKIN_BENCH=OFF >/dev/null
cmake --build "$top/build-fuzz" -j 6 --target parameter_file_fuzz
scratch="$(mktemp -d "${TMPDIR:-/tmp}/ferokin-fuzz.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
cp -r "$top/fuzz/corpus" "$scratch/corpus"
"$top/build-fuzz/fuzz/parameter_file_fuzz" -max_total_time="$seconds" -max_len=65536 \
    -dict="$top/fuzz/parameter_file.dict" -artifact_prefix="$top/build-fuzz/" \
    -print_final_stats=1 "$scratch/corpus"
