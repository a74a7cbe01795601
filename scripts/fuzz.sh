#!/usr/bin/env bash
# Runs the fuzz targets (native, clang + libFuzzer under AddressSanitizer): the criteria parser
# and evaluator over arbitrary texts, and table files opened from arbitrary bytes.
# Usage: scripts/fuzz.sh [SECONDS-PER-TARGET] [JOBS]      (default 600 s, 4 jobs)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
seconds=${1:-600}
jobs=${2:-4}

need=()
for p in clang libclang-rt-14-dev python3; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd env DEBIAN_FRONTEND=noninteractive apt-get update -q
  $sudo_cmd env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${need[@]}"
fi

echo "== criteria texts"
bash tests/criteria/fuzz/run.sh "$seconds" "$jobs"

echo "== table files"
build=build/store-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -DFS_BUILD_FUZZ=ON -DFS_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target fuzz_table -j "$(nproc)"
corpus=$build/corpus
mkdir -p "$corpus"
python3 tests/store/fuzz/make_seeds.py "$corpus"
(cd "$build" && ./tests/store/fuzz_table -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
   -jobs="$jobs" -workers="$jobs" "$root/$corpus")
