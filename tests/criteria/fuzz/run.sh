#!/bin/bash
# Builds the criteria fuzz target with clang and libFuzzer (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it from the seed texts in corpus/ with the criteria
# dictionary. Usage: tests/criteria/fuzz/run.sh [seconds] [jobs]
# Needs the apt packages clang and libclang-rt-14-dev (libFuzzer runtime) and libunistring-dev.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
seconds="${1:-600}"
jobs="${2:-1}"
build="$root/build/criteria-fuzz"
flags="-g -O1 -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=undefined"
cmake -S "$root" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DFS_SANITIZE=OFF -DFS_BUILD_TESTS=OFF -DFS_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$flags -fsanitize=fuzzer-no-link" >/dev/null
# The libraries built are linked as one group, in no particular order (the stand-in host's
# results object refers to the type of the file-information records, which the walk's library
# defines, under the sanitizer's checks of dynamic types).
cmake --build "$build" --target fscriteria fswalk hostlog hostbase hostcfg -j "$(nproc)" >/dev/null
# The stand-in host's three service libraries.
mapfile -t hostlibs < <(find "$build/src/host/standin" -name 'lib*.so' -type f)
mapfile -t libs < <(find "$build/src" -name '*.a' -type f)
clang++ -std=c++17 $flags -fsanitize=fuzzer -I"$root/src" "$here/criteria_fuzz.cpp" \
  "${hostlibs[@]}" -Wl,--start-group "${libs[@]}" -Wl,--end-group -lunistring -ldl -lpthread \
  -Wl,-rpath,"$build/src/host/standin" \
  -o "$build/criteria_fuzz"
extra=()
[ "$jobs" -le 1 ] || extra+=(-fork="$jobs")
exec bash "$root/scripts/fuzz-target.sh" criteria "$build/criteria_fuzz" "$here/corpus" "$seconds" \
  -dict="$here/criteria.dict" -max_len=8192 "${extra[@]}"
