#!/bin/bash
# Builds the store's fuzz targets (native, clang + libFuzzer under AddressSanitizer) and runs each
# for the given time from its seed inputs in corpus/<target>/ (written by make_seeds.py):
#   table             whole tables (data, position, catalog and index files cut from one input),
#                     read through the mapped table and the read-only reader
#   table_header      the data file's header and schema
#   position_entries  the position file against a data file's counts and size
#   index_catalog     the index catalog
#   index_file        one index file's buckets and chains
# Usage: tests/store/fuzz/run.sh [seconds per target] [jobs]   (FS_JOBS caps the build's jobs)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
seconds="${1:-600}"
jobs="${2:-1}"
build="$root/build/table-fuzz"
targets=(table table_header position_entries index_catalog index_file)
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DFS_BUILD_FUZZ=ON -DFS_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target "${targets[@]/#/fuzz_}" -j "${FS_JOBS:-$(nproc)}" >/dev/null
extra=()
[ "$jobs" -le 1 ] || extra+=(-fork="$jobs")
status=0
for target in "${targets[@]}"; do
  binary=$(find "$build/tests" -name "fuzz_$target" -type f -perm -u+x | head -n 1)
  bash "$root/scripts/fuzz-target.sh" "$target" "${binary:-$build/tests/fuzz_$target}" "$here/corpus/$target" \
    "$seconds" "${extra[@]}" || status=1
done
exit $status
