#!/bin/bash
# Builds the table-file fuzz target (native, clang + libFuzzer under AddressSanitizer) and runs it
# from the seed inputs in corpus/ (written by make_seeds.py: a sound small table, plain and
# compressed). Usage: tests/store/fuzz/run.sh [seconds] [jobs]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
seconds="${1:-600}"
jobs="${2:-1}"
build="$root/build/table-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DFS_BUILD_FUZZ=ON -DFS_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target fuzz_table -j "$(nproc)" >/dev/null
binary=$(find "$build/tests" -name fuzz_table -type f -perm -u+x | head -n 1)
extra=()
[ "$jobs" -le 1 ] || extra+=(-fork="$jobs")
exec bash "$root/scripts/fuzz-target.sh" table "${binary:-$build/tests/fuzz_table}" "$here/corpus" "$seconds" \
  "${extra[@]}"
