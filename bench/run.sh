#!/usr/bin/env bash
# Builds the native build for measuring (Release, no sanitizers) in build/bench and runs every
# benchmark script bench/*/run.sh with that build directory as its first argument. Tests are
# not built here: benchmarks need only the libraries (and fscan with its provider, for the walk).
# Extra arguments are passed on to each benchmark script.
# Ends with one table (bench/summary.py): every figure beside its peer's from this run, the
# ratio, the target and whether it is met. Each benchmark's output is kept in
# build/bench/logs/NAME.log. Exit 1 when a benchmark failed (missed targets do not fail it).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/bench"
logs="$build/logs"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DFS_SANITIZE=OFF -DFS_BUILD_BENCH=ON -DFS_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
mkdir -p "$logs"

status=0
summary=()
for script in "$root"/bench/*/run.sh; do
  [ -f "$script" ] || continue
  name="$(basename "$(dirname "$script")")"
  log="$logs/$name.log"
  echo "=== bench/$name ==="
  if ! bash "$script" "$build" "$@" 2>&1 | tee "$log"; then
    echo "bench/$name: failed" >&2
    echo "BENCHMARK FAILED" >>"$log"
    status=1
  fi
  summary+=("$name=$log")
done
echo "=== summary (ratio: ours / peer) ==="
python3 "$root/bench/summary.py" "${summary[@]}"
exit $status
