#!/usr/bin/env bash
# The fixed-cost benchmark: what a warm query pays before its first row, on the small tree of the
# walk benchmark (bench/gen_tree, 100,000 files in 2,000 directories unless FIXED_SIZE says
# otherwise). Prints the query matching nothing beside plocate's (its database built by its own
# updatedb over the same tree), the start of an fscan process that does no query (--version),
# and the breakdown of opening the cache measured in one process by bench_fixedcost: the
# integrity check read from disk (as a cache was opened before), the tables' opening, the check
# over the tables' own mappings (as it is opened now) and their closing.
# Usage: run.sh BUILD_DIR   (a Release build without sanitizers, as bench/run.sh makes)
# FIXED_SIZE="FILES:DIRS"; FIXED_REPEAT: runs of each timed command, the best kept (default 11);
# FIXED_THREADS: the threads key of the queries and of the hashing (default 4; fscan's own
# default is one per processor, at most 8).
# The tree is kept in build/bench-trees (shared with the walk benchmark), the cache beside it.
set -euo pipefail

build="${1:?usage: run.sh BUILD_DIR}"
build="$(cd "$build" && pwd)"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
gen="$build/bench/gen_tree"
bench="$build/bench/fixedcost/bench_fixedcost"
fscan="$build/bin/fscan"
for exe in "$gen" "$bench" "$fscan"; do
  [ -x "$exe" ] || { echo "bench/fixedcost: $exe not built" >&2; exit 1; }
done
for tool in plocate updatedb.plocate; do
  command -v "$tool" >/dev/null || { echo "bench/fixedcost: $tool missing (bash scripts/setup.sh)" >&2; exit 1; }
done
provider="$(find "$build" -name 'provider_remote_cache.so' -type f | head -n 1)"

trees="$root/build/bench-trees"
mkdir -p "$trees"
size=${FIXED_SIZE:-100000:2000}
files=${size%%:*}
dirs=${size##*:}
repeat=${FIXED_REPEAT:-11}
threads=${FIXED_THREADS:-4}
tree="$trees/tree-$files-$dirs"
if [ ! -f "$trees/tree-$files-$dirs.made" ]; then
  rm -rf "$tree"
  "$gen" --root "$tree" --files "$files" --dirs "$dirs" >"$trees/tree-$files-$dirs.made"
fi

source "$root/bench/timing.sh"
fmt() { awk -v v="$1" 'BEGIN { printf "%.4f", v }'; }

cache="$trees/fixedcost-cache-$files"
rm -rf "$cache"
scan=("$fscan" scan --cache-dir "$cache" --include "$tree" --format csv -q --threads "$threads")
[ -z "$provider" ] || scan+=(--provider "$provider")
listed=$("${scan[@]}" | awk 'NR > 1' | grep -c . || true)
[ "$listed" -eq "$files" ] || echo "bench/fixedcost: the cold fscan listed $listed files, the tree has $files" >&2

db="$trees/fixedcost-plocate-$files.db"
updatedb.plocate -l 0 --prunepaths '' --prunefs '' --prunenames '' -U "$tree" -o "$db"

none=$(best_of "$repeat" "${scan[@]}" --criteria '[FILENAME]=="*.matches-nothing"')
none_plocate=$(best_of "$repeat" plocate -d "$db" -i --regex '\.matches-nothing$')
start_only=$(best_of "$repeat" "$fscan" --version)
echo "cores: $(nproc); fscan threads: $threads"
echo "query matching nothing vs plocate, fixed-cost run ($files files): fscan $(fmt "$none") s, plocate $(fmt "$none_plocate") s, ratio $(ratio "$none" "$none_plocate")"
echo "process start without a query ($files files): fscan --version $(fmt "$start_only") s"
echo "fixed costs of opening the cache ($files files), best of $repeat in one process:"
"$bench" --cache "$cache/__root" --runs "$repeat" --threads "$threads"
rm -rf "$cache" "$db"
