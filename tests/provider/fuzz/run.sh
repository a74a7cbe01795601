#!/bin/bash
# Builds the provider fuzz target with clang and libFuzzer (AddressSanitizer and
# UndefinedBehaviorSanitizer, the provider library and the host instrumented for coverage) and
# runs it from the seed inputs in corpus/. Usage: tests/provider/fuzz/run.sh [seconds] [jobs]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
seconds="${1:-600}"
jobs="${2:-1}"
build="$root/build/provider-fuzz"
flags="-g -O1 -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=undefined"
# The provider's own sources are compiled into the target with the static libraries it is made
# of: the shared provider library is linked with --no-undefined, which the coverage hooks (they
# live in the fuzzer's executable) cannot satisfy.
cmake -S "$root" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DFS_SANITIZE=OFF -DFS_BUILD_TESTS=OFF -DFS_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$flags -fsanitize=fuzzer-no-link" >/dev/null
cmake --build "$build" --target fsprovider fscache fswalk fshostobjects hostlog hostbase hostcfg -j "$(nproc)" >/dev/null
# The stand-in host's three service libraries.
mapfile -t hostlibs < <(find "$build/src/host/standin" -name 'lib*.so' -type f)
mapfile -t libs < <(find "$build/src" -name '*.a' -type f)
clang++ -std=c++17 $flags -fsanitize=fuzzer -I"$root/src" "$here/provider_fuzz.cpp" \
  "$root"/src/provider/create_provider.cpp "$root"/src/provider/fs_remote_cache_provider.cpp \
  "$root"/src/provider/provider_shutdown.cpp "$root"/src/host/abi/provider_object.cpp \
  "${hostlibs[@]}" -Wl,--start-group "${libs[@]}" -Wl,--end-group -lunistring -ldl -lpthread \
  -Wl,-rpath,"$build/src/host/standin" \
  -o "$build/provider_fuzz"
extra=()
[ "$jobs" -le 1 ] || extra+=(-fork="$jobs")
# The provider keeps its cache between inputs; a leak check per input would count the host's and
# the provider's lasting allocations, so leaks are checked by the test suite instead.
exec bash "$root/scripts/fuzz-target.sh" provider "$build/provider_fuzz" "$here/corpus" "$seconds" \
  -detect_leaks=0 -max_len=4096 "${extra[@]}"
