#!/usr/bin/env bash
# The walk benchmark, process against process on one generated tree (bench/gen_tree): a cold
# fscan build (with fscan's default threads, or WALK_THREADS when set, and with one; and with
# each count of WALK_THREAD_COUNTS, default "4 8 12", to show the choice) beside find's stat
# walk and fd's threaded walk with a status call per entry (its own default thread count), the
# refresh in place of the stale tree, unchanged and with 1 % of its directories changed, beside
# find and beside fscan's own full rebuild (--rebuild; these three answer no file, so that they
# time the tree's upkeep, not the output), a warm fscan query for "*.exe"/"*.dll" beside plocate
# (its database built by its own updatedb over the same tree) and beside find's re-walk, the
# cache's bytes on disk per file and the build's peak memory. Prints one line per figure with the
# ratio ours/peer and the target.
# Usage: run.sh BUILD_DIR   (a Release build without sanitizers, as bench/run.sh makes)
# Sizes: WALK_SIZES="FILES:DIRS ..." (default "100000:2000 1000000:20000"); the trees are kept in
# build/bench-trees between runs (WALK_KEEP=0 removes them at the end). WALK_REPEAT: runs of each
# timed walk and build, the best kept (default 3). Every figure line names the core count.
# The refresh figures are taken with the same threads as the cold build, and for each count of
# WALK_THREAD_COUNTS too.
set -euo pipefail

build="${1:?usage: run.sh BUILD_DIR}"
build="$(cd "$build" && pwd)"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
gen="$build/bench/gen_tree"
[ -x "$gen" ] || { echo "bench/walk: $gen not built" >&2; exit 1; }
fscan="$build/bin/fscan"
[ -x "$fscan" ] || fscan=""
for tool in find fdfind plocate updatedb.plocate /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "bench/walk: $tool missing (bash scripts/setup.sh)" >&2; exit 1; }
done

# The trees live on the real disk (not tmpfs), outside /tmp, which updatedb's default settings
# leave out.
trees="$root/build/bench-trees"
mkdir -p "$trees"

source "$root/bench/timing.sh"

# Peak resident memory in KiB of one run of a command (output to the file $1).
peak_kib() {
  local out=$1
  shift
  /usr/bin/time -v -o "$trees/time.txt" "$@" >"$out"
  awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }' "$trees/time.txt"
}

fmt() { awk -v v="$1" 'BEGIN { if (v == "n/a") print v; else printf "%.3f", v }'; }

# Wall time of one query over a cache made stale first (its times count in seconds).
stale_time() {
  local start
  sleep 1.1
  start=$(now)
  "$@" >/dev/null
  awk -v s="$start" -v e="$(now)" 'BEGIN { print e - s }'
}
best() { awk -v t="$1" -v b="$2" 'BEGIN { if (b == "" || t < b) print t; else print b }'; }

# Changes 1 % of the directories of tree $1 ($2 = apply or revert): each gets a new file and has
# one file renamed; revert puts the tree back.
change_one_percent() {
  local dir first
  find "$1" -mindepth 1 -type d | awk 'NR % 100 == 0' | while IFS= read -r dir; do
    if [ "$2" = apply ]; then
      first=$(find "$dir" -maxdepth 1 -type f ! -name '*.moved' -print -quit)
      [ -z "$first" ] || mv "$first" "$first.moved"
      echo added >"$dir/bench-added.txt"
    else
      rm -f "$dir/bench-added.txt"
      for first in "$dir"/*.moved; do
        if [ -e "$first" ]; then mv "$first" "${first%.moved}"; fi
      done
    fi
  done
}

# Files reported by an fscan CSV answer: the records after the header.
csv_records() { awk 'NR > 1' "$1" | grep -c . || true; }

pattern='[FILENAME]=={"*.exe","*.dll"}'
repeat=${WALK_REPEAT:-3}
threads=${WALK_THREADS:-default}
cores=$(nproc)
# The options that give fscan $1 threads ("default": none, fscan chooses).
threads_option() { if [ "$1" != default ]; then echo "--threads $1"; fi; }

# Best wall time of REPEAT cold builds (the cache removed before each) with $1 listing threads;
# sets cold_best and cold_kib (peak memory of the last run), the answer in $trees/cold.csv.
cold_builds() {
  local t start
  cold_best=""
  for ((run = 0; run < repeat; run++)); do
    rm -rf "$cache"
    start=$(now)
    # shellcheck disable=SC2046
    cold_kib=$(peak_kib "$trees/cold.csv" "${scan[@]}" $(threads_option "$1"))
    t=$(awk -v s="$start" -v e="$(now)" 'BEGIN { print e - s }')
    cold_best=$(awk -v t="$t" -v b="$cold_best" 'BEGIN { if (b == "" || t < b) print t; else print b }')
  done
}

# Copies the files table of $cache and its indexes (the directories table holds the times of
# its rows' scans, which differ between builds) into the folder $1.
stored_files_table() {
  rm -rf "$1"
  mkdir -p "$1"
  find "$cache" -type f -name 'fsc_fil*' -exec cp {} "$1" \;
}

# Prints a cold build and a refresh of the unchanged tree ($tree, cached in $cache) for each
# thread count of WALK_THREAD_COUNTS, beside find's walk ($1), to show the default's choice.
thread_count_figures() {
  local count same_t t
  for count in ${WALK_THREAD_COUNTS:-4 8 12}; do
    cold_builds "$count"
    same_t=""
    for ((run = 0; run < repeat; run++)); do
      t=$(stale_time "${scan[@]}" --criteria '[SIZE]<0' --threads "$count" --max-age 0)
      same_t=$(best "$t" "$same_t")
    done
    echo "cold build ($label, $count threads): fscan $(fmt "$cold_best") s, find $(fmt "$1") s, ratio $(ratio "$cold_best" "$1")"
    echo "refresh of the unchanged tree ($label, $count threads): fscan $(fmt "$same_t") s, find $(fmt "$1") s, ratio $(ratio "$same_t" "$1")"
  done
}

# --- Query figures: warm queries answered from the cache the build above left -----------------

# A directory of the tree holding between 200 and 2000 files below it (the first such, in name
# order, two to four levels down): the small subtree of the query figures.
small_subtree() {
  local tree=$1 dir count
  for depth in 2 3 4; do
    while read -r dir; do
      count=$(find "$dir" -type f | wc -l)
      if [ "$count" -ge 200 ] && [ "$count" -le 2000 ]; then
        echo "$dir"
        return
      fi
    done < <(find "$tree" -mindepth "$depth" -maxdepth "$depth" -type d | sort | head -n 20)
  done
}

# A provider configuration that sets the threads key to $1 (1: the walk on the query thread).
threads_config() {
  local file="$trees/threads-$1.ini"
  printf '[fscanner.provider_remote_cache]\nthreads=%s\n' "$1" >"$file"
  echo "$file"
}

# Prints the query figures for one tree: the warm query on one thread and on the pool, a query
# matching nothing beside plocate's, and the query of one small subtree beside find of it.
query_figures() {
  local label=$1 tree=$2 db=$3 plocate_query=$4 find_rewalk=$5
  shift 5
  local scan=("$@")
  local one none none_plocate sub sub_files sub_query sub_find sub_count
  one=$(best_of 5 "${scan[@]}" --config "$(threads_config 1)" --criteria "$pattern")
  none=$(best_of 5 "${scan[@]}" --criteria '[FILENAME]=="*.matches-nothing"')
  none_plocate=$(best_of 5 plocate -d "$db" -i --regex '\.matches-nothing$')
  sub=$(small_subtree "$tree")
  sub_files=$(find "$sub" -type f | wc -l)
  local sub_scan=()
  for arg in "${scan[@]}"; do
    if [ "$arg" = "$tree" ]; then sub_scan+=("$sub"); else sub_scan+=("$arg"); fi
  done
  "${sub_scan[@]}" >"$trees/sub.csv"
  sub_count=$(csv_records "$trees/sub.csv")
  [ "$sub_count" -eq "$sub_files" ] || echo "bench/walk: the subtree query listed $sub_count files, the subtree has $sub_files" >&2
  sub_query=$(best_of 5 "${sub_scan[@]}")
  sub_find=$(best_of 5 find "$sub" -printf '%p %s\n')
  echo "warm query on one thread vs plocate ($label): fscan $(fmt "$one") s, plocate $(fmt "$plocate_query") s, ratio $(ratio "$one" "$plocate_query")"
  echo "warm query on one thread vs find ($label): fscan $(fmt "$one") s, find $(fmt "$find_rewalk") s, ratio $(ratio "$one" "$find_rewalk")"
  echo "query matching nothing vs plocate ($label): fscan $(fmt "$none") s, plocate $(fmt "$none_plocate") s, ratio $(ratio "$none" "$none_plocate")"
  echo "small subtree query vs find ($label, $sub_files files): fscan $(fmt "$sub_query") s, find $(fmt "$sub_find") s, ratio $(ratio "$sub_query" "$sub_find") (target fscan <= 0.05 s)"
}

for size in ${WALK_SIZES:-100000:2000 1000000:20000}; do
  files=${size%%:*}
  dirs=${size##*:}
  tree="$trees/tree-$files-$dirs"
  if [ ! -f "$trees/tree-$files-$dirs.made" ]; then
    rm -rf "$tree"
    "$gen" --root "$tree" --files "$files" --dirs "$dirs" >"$trees/tree-$files-$dirs.made"
  fi
  read -r _ _ _ _ _ _ _ exe _ dll <"$trees/tree-$files-$dirs.made"
  wanted=$((exe + dll))
  label="$files files"
  echo "tree: $tree ($files files in $dirs directories, $wanted .exe/.dll)"

  # find, with the directory entries and inodes already in memory, as for every run below.
  find "$tree" -printf '%p %s\n' >/dev/null
  find_walk=$(best_of "$repeat" find "$tree" -printf '%p %s\n')
  find_kib=$(peak_kib /dev/null find "$tree" -printf '%p %s\n')
  find_rewalk=$(best_of "$repeat" find "$tree" '(' -iname '*.exe' -o -iname '*.dll' ')')
  # fd reads every entry's status for a size test that every file passes.
  fd_walk=$(best_of "$repeat" fdfind -uu --size -1000t . "$tree")
  fd_found=$(fdfind -uu --size -1000t --type f . "$tree" | wc -l)
  [ "$fd_found" -eq "$files" ] || echo "bench/walk: fd listed $fd_found files, the tree has $files" >&2
  found=$(find "$tree" '(' -iname '*.exe' -o -iname '*.dll' ')' | wc -l)
  [ "$found" -eq "$wanted" ] || echo "bench/walk: find found $found .exe/.dll, the tree has $wanted" >&2

  db="$trees/plocate-$files.db"
  rm -f "$db"
  start=$(now)
  updatedb.plocate -l 0 --prunepaths '' --prunefs '' --prunenames '' -U "$tree" -o "$db"
  plocate_build=$(awk -v s="$start" -v e="$(now)" 'BEGIN { print e - s }')
  plocate_query=$(best_of 5 plocate -d "$db" -i --regex '\.(exe|dll)$')
  located=$(plocate -d "$db" -i --regex '\.(exe|dll)$' | wc -l)
  [ "$located" -eq "$wanted" ] || echo "bench/walk: plocate found $located .exe/.dll, the tree has $wanted" >&2
  plocate_bytes=$(awk -v b="$(stat -c %s "$db")" -v n="$files" 'BEGIN { printf "%.1f", b / n }')

  cold=n/a cold1=n/a warm=n/a per_file=n/a mib_per_million=n/a same=n/a changed=n/a rebuild=n/a
  if [ -n "$fscan" ]; then
    cache="$trees/cache-$files"
    scan=("$fscan" scan --cache-dir "$cache" --include "$tree" --format csv -q)
    provider="$(find "$build" -name 'provider_remote_cache.so' -type f | head -n 1)"
    [ -z "$provider" ] || scan+=(--provider "$provider")
    cold_builds 1
    cold1=$cold_best
    sort "$trees/cold.csv" >"$trees/cold1.sorted"
    stored_files_table "$trees/stored1"
    cold_builds "$threads"
    cold=$cold_best
    sort "$trees/cold.csv" | cmp -s - "$trees/cold1.sorted" ||
      echo "bench/walk: the answers of 1 and $threads threads differ" >&2
    stored_files_table "$trees/stored-many"
    diff -r -q "$trees/stored1" "$trees/stored-many" >/dev/null ||
      echo "bench/walk: the files tables stored with 1 and $threads threads differ" >&2
    kib=$cold_kib
    listed=$(csv_records "$trees/cold.csv")
    [ "$listed" -eq "$files" ] || echo "bench/walk: the cold fscan listed $listed files, the tree has $files" >&2
    # shellcheck disable=SC2207
    none=(--criteria '[SIZE]<0' $(threads_option "$threads"))
    same="" changed="" rebuild=""
    for ((run = 0; run < repeat; run++)); do
      same=$(best "$(stale_time "${scan[@]}" "${none[@]}" --max-age 0)" "$same")
    done
    for ((run = 0; run < repeat; run++)); do
      change_one_percent "$tree" apply
      changed=$(best "$(stale_time "${scan[@]}" "${none[@]}" --max-age 0)" "$changed")
      change_one_percent "$tree" revert
      changed=$(best "$(stale_time "${scan[@]}" "${none[@]}" --max-age 0)" "$changed")
    done
    # shellcheck disable=SC2046
    "${scan[@]}" $(threads_option "$threads") >"$trees/refreshed.csv"
    listed=$(csv_records "$trees/refreshed.csv")
    [ "$listed" -eq "$files" ] || echo "bench/walk: after the refreshes fscan listed $listed files, the tree has $files" >&2
    for ((run = 0; run < repeat; run++)); do
      rebuild=$(best "$(stale_time "${scan[@]}" "${none[@]}" --max-age 0 --rebuild)" "$rebuild")
    done
    mib_per_million=$(awk -v k="$kib" -v n="$files" 'BEGIN { printf "%.1f", k / 1024 * 1e6 / n }')
    per_file=$(awk -v b="$(du -sb "$cache" | cut -f1)" -v n="$files" 'BEGIN { printf "%.1f", b / n }')
    "${scan[@]}" --criteria "$pattern" >"$trees/warm.csv"
    warm=$(best_of 5 "${scan[@]}" --criteria "$pattern")
    matched=$(csv_records "$trees/warm.csv")
    [ "$matched" -eq "$wanted" ] || echo "bench/walk: the warm fscan found $matched .exe/.dll, the tree has $wanted" >&2
    query_lines=$(query_figures "$label" "$tree" "$db" "$plocate_query" "$find_rewalk" "${scan[@]}")
    thread_lines=$(thread_count_figures "$find_walk")
  else
    echo "bench/walk: fscan is not built in $build; only the peers' figures are measured"
  fi
  find_mib=$(awk -v k="$find_kib" -v n="$files" 'BEGIN { printf "%.1f", k / 1024 * 1e6 / n }')

  echo "cores: $cores; fscan listing threads: $threads"
  echo "cold build ($label, $threads threads): fscan $(fmt "$cold") s, find $(fmt "$find_walk") s, ratio $(ratio "$cold" "$find_walk") (target <= 0.5)"
  echo "cold build ($label, 1 thread): fscan $(fmt "$cold1") s, find $(fmt "$find_walk") s, ratio $(ratio "$cold1" "$find_walk")"
  echo "cold build vs fd ($label, $threads threads): fscan $(fmt "$cold") s, fd $(fmt "$fd_walk") s, ratio $(ratio "$cold" "$fd_walk")"
  echo "refresh of the unchanged tree ($label, $threads threads): fscan $(fmt "$same") s, find $(fmt "$find_walk") s, ratio $(ratio "$same" "$find_walk") (target <= 0.3)"
  echo "refresh with 1 % of directories changed ($label, $threads threads): fscan $(fmt "$changed") s, find $(fmt "$find_walk") s, ratio $(ratio "$changed" "$find_walk") (target <= 0.6)"
  echo "refresh of the unchanged tree vs full rebuild ($label): fscan $(fmt "$same") s, rebuild $(fmt "$rebuild") s, ratio $(ratio "$same" "$rebuild")"
  echo "refresh with 1 % changed vs full rebuild ($label): fscan $(fmt "$changed") s, rebuild $(fmt "$rebuild") s, ratio $(ratio "$changed" "$rebuild")"
  # The warm query's target: half of plocate's time from a million files up, 0.8 of it below.
  warm_target=0.8
  [ "$files" -lt 1000000 ] || warm_target=0.5
  echo "warm query vs plocate ($label): fscan $(fmt "$warm") s, plocate $(fmt "$plocate_query") s, ratio $(ratio "$warm" "$plocate_query") (target <= $warm_target)"
  echo "warm query vs find ($label): fscan $(fmt "$warm") s, find $(fmt "$find_rewalk") s, ratio $(ratio "$warm" "$find_rewalk") (target <= 0.1)"
  echo "bytes on disk per file ($label): fscan $per_file bytes/file, plocate $plocate_bytes bytes/file, ratio $(ratio "$per_file" "$plocate_bytes") (target <= 80 bytes/file)"
  echo "peak memory per million files ($label): fscan $mib_per_million MiB, find $find_mib MiB, ratio $(ratio "$mib_per_million" "$find_mib") (target <= 100 MiB)"
  echo "index build ($label): fscan $(fmt "$cold") s, plocate $(fmt "$plocate_build") s, ratio $(ratio "$cold" "$plocate_build")"
  [ -z "${query_lines:-}" ] || echo "$query_lines"
  [ -z "${thread_lines:-}" ] || echo "$thread_lines"
  echo "processors: $(nproc)"
done

if [ "${WALK_KEEP:-1}" = 0 ]; then rm -rf "$trees"; fi
