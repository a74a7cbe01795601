#!/usr/bin/env bash
# The status benchmark: `fscan status` of a cache that holds one generated tree (bench/gen_tree),
# timed beside `fscan scan --count` of the same cache (a query answered from it). Status reads
# the tables and the side files, checks the integrity record and counts each tree's files and
# directories; the query reads every file row. The tree and its cache are kept in
# build/bench-trees between runs (the tree is the walk benchmark's of the same size), so that a
# second run only times: STATUS_KEEP=0 removes the cache at the end.
# Usage: run.sh BUILD_DIR   (a Release build without sanitizers, as bench/run.sh makes)
# Size: STATUS_SIZE="FILES:DIRS" (default "1000000:20000"). STATUS_REPEAT: runs of each timed
# command, the best kept (default 5).
set -euo pipefail

build="${1:?usage: run.sh BUILD_DIR}"
build="$(cd "$build" && pwd)"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
gen="$build/bench/gen_tree"
[ -x "$gen" ] || { echo "bench/status: $gen not built" >&2; exit 1; }
fscan="$build/bin/fscan"
[ -x "$fscan" ] || { echo "bench/status: fscan not built in $build" >&2; exit 1; }
provider="$(find "$build" -name 'provider_remote_cache.so' -type f | head -n 1)"

trees="$root/build/bench-trees"
mkdir -p "$trees"
size=${STATUS_SIZE:-1000000:20000}
files=${size%%:*}
dirs=${size##*:}
repeat=${STATUS_REPEAT:-5}
tree="$trees/tree-$files-$dirs"
cache="$trees/status-cache-$files"

source "$root/bench/timing.sh"
fmt() { awk -v v="$1" 'BEGIN { printf "%.3f", v }'; }

if [ ! -f "$tree.made" ]; then
  rm -rf "$tree"
  "$gen" --root "$tree" --files "$files" --dirs "$dirs" >"$tree.made"
fi
provider_option=()
[ -z "$provider" ] || provider_option=(--provider "$provider")
# The cache is built once and kept; the longest maximum age keeps it answering from the cache.
scan=("$fscan" scan --cache-dir "$cache" "${provider_option[@]}" --include "$tree" --count -q --max-age 4294967295)
counted=$("${scan[@]}")
[ "$counted" -eq "$files" ] || echo "bench/status: the scan counted $counted files, the tree has $files" >&2
status=("$fscan" status --cache-dir "$cache")
"${status[@]}" --format json | grep -q '"state": "ready"' || { echo "bench/status: the cache is not ready" >&2; exit 1; }

status_time=$(best_of "$repeat" "${status[@]}")
query_time=$(best_of "$repeat" "${scan[@]}")
echo "status vs scan --count ($files files): fscan-status $(fmt "$status_time") s, fscan-scan $(fmt "$query_time") s, ratio $(ratio "$status_time" "$query_time") (target <= 0.2 s)"
[ "${STATUS_KEEP:-1}" != 0 ] || rm -rf "$cache"
