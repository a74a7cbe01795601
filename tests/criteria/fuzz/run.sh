#!/bin/bash
# Builds the criteria fuzz target with clang and libFuzzer (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it. Usage: tests/criteria/fuzz/run.sh [seconds] [jobs]
# Needs the apt packages clang and libclang-rt-14-dev (libFuzzer runtime).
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
cmake --build "$build" --target fscriteria -j 8 >/dev/null
libs="$build/src/fscanner/fscommon"
clang++ -std=c++17 $flags -fsanitize=fuzzer -I"$root/src/fscanner" "$here/criteria_fuzz.cpp" \
  "$libs/syntaxanalyzer/libfscriteria.a" "$libs/field/libfsfield.a" "$libs/text/libfstext.a" \
  "$build/src/fscanner/platform/libfsplatform.a" "$build/src/fscanner/host/libfshost.a" -o "$build/criteria_fuzz"
corpus="$build/corpus"
mkdir -p "$corpus"
i=0
for seed in '[PATHID]==pathid && [FILENAME]==filename' \
  '[PATHID]==pathid && ([FILENAME]==filename || [SHORTFILENAME]==shortfilename)' \
  '[FILENAME]=={"*.EXE", "setup*", "readme.txt", "a?c"} && [SIZE] > 100' \
  '([PATHID]==1 || [ATTR]==2) && [SIZE]==3' '-[CRC32] / 2 * ([B] | [W]) <= "a" + [MD5]' \
  '!([FILENAME]=="*.exe") || "x" < [SHORTFILENAME]' '[H]==1' '((((1)))) == 1.5 ; 12.'; do
  printf '%s' "$seed" >"$corpus/seed$i"
  i=$((i + 1))
done
cd "$build"
if [ "$jobs" -gt 1 ]; then
  ./criteria_fuzz -dict="$here/criteria.dict" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
    -jobs="$jobs" -workers="$jobs" "$corpus"
else
  ./criteria_fuzz -dict="$here/criteria.dict" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 "$corpus"
fi
