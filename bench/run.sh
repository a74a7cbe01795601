#!/usr/bin/env bash
# Builds the native build for measuring (Release, no sanitizers) in build/bench and runs every
# benchmark script bench/*/run.sh with that build directory as its first argument. Tests are
# not built here: benchmarks need only the libraries.
# Extra arguments are passed on to each benchmark script.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/bench"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DFS_SANITIZE=OFF -DFS_BUILD_BENCH=ON -DFS_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"

status=0
for script in "$root"/bench/*/run.sh; do
  [ -f "$script" ] || continue
  name="$(basename "$(dirname "$script")")"
  echo "=== bench/$name ==="
  if ! bash "$script" "$build" "$@"; then
    echo "bench/$name: failed" >&2
    status=1
  fi
done
exit $status
