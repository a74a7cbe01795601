#!/usr/bin/env bash
# The extraction walks of the walk benchmark's 1,000,000-file cache (bench/walk leaves it in
# build/bench-trees) timed against one another, for included trees of growing size: one leaf
# directory, a tree two levels up, a top-level tree and the whole tree. Each line gives the
# included tree's count of directories (find) beside the walks' times.
# Usage: run.sh BUILD_DIR   (EXTRACTION_SIZE=FILES:DIRS picks another tree of bench/walk)
set -euo pipefail

build="${1:?usage: run.sh BUILD_DIR}"
build="$(cd "$build" && pwd)"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
exe="$build/bench/extraction/bench_extraction"
[ -x "$exe" ] || { echo "bench/extraction: $exe not built" >&2; exit 1; }
size=${EXTRACTION_SIZE:-1000000:20000}
files=${size%%:*}
tree="$root/build/bench-trees/tree-$files-${size##*:}"
cache="$(find "$root/build/bench-trees/cache-$files" -name fsc_fil.dat -printf '%h\n' 2>/dev/null | head -n 1)"
if [ ! -d "$tree" ] || [ -z "$cache" ]; then
  echo "bench/extraction: run bench/walk first (no tree or cache of $files files)"
  exit 0
fi
# The native build maps the drive C: to /.
win() { echo "C:${1//\//\\}"; }
top=$(find "$tree" -mindepth 1 -maxdepth 1 -type d | sort | head -n 1)
second=$(find "$top" -mindepth 1 -maxdepth 1 -type d | sort | head -n 1)
leaf=$(find "$second" -type d -links 2 | sort | head -n 1)
includes=()
for dir in "$leaf" "$second" "$top" "$tree"; do
  echo "$(win "$dir"): $(find "$dir" -type d | wc -l) directories, $(find "$dir" -type f | wc -l) files"
  includes+=("$(win "$dir")")
done
echo "processors: $(nproc)"
"$exe" "$(win "$cache")" 5 "${includes[@]}"
