#!/usr/bin/env bash
# Crash test: kills fscan at a random moment of a cache build, then runs a normal query, whose
# answer must equal a fresh scan of the same tree, row for row.
#   native: RUNS kills with SIGKILL (the native build, under AddressSanitizer). Each victim is
#           stopped first and its stack read with gdb, so the report counts where the kills
#           landed (listing, insert, index, counter, marker, extraction, ...). Odd runs build into
#           an empty cache directory, even runs rebuild a complete cache (--max-age 0), so kills
#           also land in the removal of the old tree.
#   refresh: REFRESH_RUNS kills (native) of a refresh in place: each run builds a complete cache
#           of a fresh copy of the tree, changes the copy (files added, deleted, grown and
#           truncated; directories added, deleted and renamed) and kills the next query, which
#           refreshes the stale tree (--max-age 0); the follow-up must answer a fresh scan of the
#           changed copy.
#   wine:   WINE_RUNS kills of fscan.exe (the windows build) with taskkill /F, which ends the
#           process through TerminateProcess; landings are counted by the moment of the kill as a
#           share of a whole build's time.
# Usage: scripts/crash-test.sh [RUNS] [WINE_RUNS] [REFRESH_RUNS]
#        (default 100, 20 and 20; 0 skips a part)
# Environment: PROOF_BUILD (native build dir, default build/native), PROOF_WINDOWS_BUILD (default
# build/windows), PROOF_FILES / PROOF_DIRS (tree size, default 10000 / 200), PROOF_SEED.
# Exit 0 when every follow-up answered 0 with the fresh scan's rows, 1 otherwise.
set -uo pipefail
source "$(dirname "$0")/proof-lib.sh"
runs=${1:-100}
wine_runs=${2:-20}
refresh_runs=${3:-20}
build=${PROOF_BUILD:-$proof_root/build/native}
windows_build=${PROOF_WINDOWS_BUILD:-$proof_root/build/windows}
files=${PROOF_FILES:-10000}
dirs=${PROOF_DIRS:-200}
RANDOM=${PROOF_SEED:-10}
[ ! -d "$build" ] || build=$(cd "$build" && pwd)
[ ! -d "$windows_build" ] || windows_build=$(cd "$windows_build" && pwd)
work=${PROOF_WORK:-$proof_root/build/proof-work}/crash
mkdir -p "$work"
failures=0
victim_criteria='[FILENAME]=={"*.exe","*.dll"}'

# The category of the innermost frame of a gdb backtrace (standard input) that names a known
# step of the build, query or extraction.
landing_of() {
  awk '
    /^#[0-9]/ {
      f = $0
      if (f ~ / in /) sub(/.* in /, "", f); else sub(/^#[0-9]+ +/, "", f)
      sub(/ \(.*/, "", f)
      if (f ~ /TreeRefresh/) c = "refresh (a directory brought up to date)"
      else if (f ~ /beginCacheUpdate|endCacheUpdate|insideCacheUpdate|markTreeStale|SwitchMarker|finishSwitch/) c = "marker"
      else if (f ~ /readCounter|writeCounter/) c = "counter"
      else if (f ~ /FS_Index::addEntry|FS_Index::writeNode|TableIndexes::addRecord|buildIndex/) c = "index"
      else if (f ~ /insertRecord|appendRecord|addNew|FS_RecordSet::update|updateRecord|storeFile|insertDirectoryRow|DataFile::|PositionFile::append/) c = "insert"
      else if (f ~ /extractResults|findPathById|checksumFilterAccepts|addFile/) c = "extraction"
      else if (f ~ /removeTree|removeFiles|deleteRecord|deleteCurrent|deleteFiles/) c = "removal of the old tree"
      else if (f ~ /fs_scan|walkListing|[Ll]isting|FS_CacheBase::scan|FS_CacheBase::build|readdir|getdents|fstatat|statx/) c = "listing"
      else if (f ~ /openCache|createTables|openTable|FS_Table::open|FS_Table::create|FS_Table::~FS_Table|compact|FS_Index::open|FS_Index::create|FS_Index::~FS_Index|TableIndexes::|checkPositionEntries|decodeTableHeader|closeTables|releaseTables|FS_CacheBase::close/) c = "open, close or compaction"
      else if (f ~ /executeQueryCacheOnlyEx|resolvePathLists|buildDrivePathLists|runQuery|getMd5OfPaths|PrHash|ExHash|Md5OfExclude/) c = "query set-up"
      else c = ""
      if (c != "") { print c; found = 1; exit }
    }
    END { if (!found) print "start-up or exit (no cache step on the stack)" }'
}

# One native kill: starts the build, stops and kills it after $1 ms; prints the landing.
kill_native_build() {
  local delay_ms=$1 cache=$2
  shift 2
  # A simple command in the background, so that $! is fscan itself, not a subshell.
  "$FSCAN" scan --provider "$PROVIDER" --cache-dir "$cache" --include "$tree" --format csv -q \
    --criteria "$victim_criteria" "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep "$(awk -v d="$delay_ms" 'BEGIN { printf "%.3f", d / 1000 }')"
  if ! kill -STOP "$pid" 2>/dev/null; then
    wait "$pid" 2>/dev/null
    echo "finished before the kill"
    return
  fi
  local landing="unknown (no gdb to read the stack)"
  if command -v gdb >/dev/null; then
    landing=$(timeout 30 gdb -p "$pid" -batch -nx -ex bt 2>/dev/null | landing_of)
  fi
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  echo "$landing"
}

native_part() {
  proof_locate_native "$build"
  tree="$work/tree"
  proof_tree "$tree" "$files" "$dirs"
  local ref="$work/ref.csv" cache="$work/cache"
  rm -rf "$work/ref-cache"
  local start
  fscan_native scan --cache-dir "$work/ref-cache" --include "$tree" --format csv -q >"$ref" ||
    { echo "crash-test: the reference scan failed" >&2; return 1; }
  # The killed queries ask for few files, so that their time goes to the build, not the output.
  rm -rf "$cache"
  start=$(now_ms)
  fscan_native scan --cache-dir "$cache" --include "$tree" --format csv -q --criteria "$victim_criteria" >/dev/null
  local build_ms=$(($(now_ms) - start))
  if ! diff -q <(answer_path_sizes "$ref") <(disk_rows "$tree") >/dev/null; then
    echo "crash-test: the reference scan does not list exactly the files on disk" >&2
    return 1
  fi
  answer_rows "$ref" >"$work/ref.rows"
  echo "native: tree of $files files in $dirs directories; a whole build takes $build_ms ms (kills spread over 0..$((build_ms * 11 / 10)) ms)"
  declare -A landed=()
  local equal=0 run
  for ((run = 1; run <= runs; run++)); do
    local extra=()
    if ((run % 2 == 1)); then
      rm -rf "$cache"
    else
      # The cache's build times count in seconds: a tree built in this second is not yet older
      # than a maximum age of 0.
      sleep 1.1
      extra=(--max-age 0)
    fi
    local delay=$((RANDOM * build_ms * 11 / 10 / 32767))
    local landing
    landing=$(kill_native_build "$delay" "$cache" "${extra[@]}")
    landed["$landing"]=$((${landed["$landing"]:-0} + 1))
    local out="$work/after.csv" rc=0
    timeout 300 "$FSCAN" scan --provider "$PROVIDER" --cache-dir "$cache" --include "$tree" --format csv -q \
      >"$out" 2>"$work/after.err" || rc=$?
    if [ "$rc" -eq 0 ] && diff -q <(answer_rows "$out") "$work/ref.rows" >/dev/null; then
      equal=$((equal + 1))
    else
      failures=$((failures + 1))
      local keep="$work/failed-run-$run"
      rm -rf "$keep" && cp -r "$cache" "$keep" 2>/dev/null
      echo "crash-test: run $run (kill after $delay ms, in $landing): follow-up answered $rc with" \
        "$(answer_rows "$out" | wc -l) rows, the fresh scan $(wc -l <"$work/ref.rows"); cache kept in $keep" >&2
      head -n 5 "$work/after.err" >&2
    fi
  done
  echo "native: $equal of $runs follow-up queries answered 0 with the fresh scan's rows"
  echo "native: where the $runs kills landed:"
  for key in "${!landed[@]}"; do printf '  %4d  %s\n' "${landed[$key]}" "$key"; done | sort -rn
}

# Changes the tree at $1 the way run $2 picks: about 1 % of its directories lose their files,
# as many files grow and as many are truncated, one directory is renamed, one removed and one
# added with files of its own.
change_tree() {
  local tree=$1 run=$2 i=0 dir
  while IFS= read -r dir; do
    i=$((i + 1))
    case $((i % 4)) in
      0) find "$dir" -maxdepth 1 -type f -delete ;;
      1) find "$dir" -maxdepth 1 -type f -name '*[0-9]*' | head -n 3 | while IFS= read -r f; do echo more >>"$f"; done ;;
      2) find "$dir" -maxdepth 1 -type f | head -n 3 | while IFS= read -r f; do : >"$f"; done ;;
      3) touch "$dir/added-$run-$i.txt" "$dir/added-$run-$i.dll" ;;
    esac
  done < <(find "$tree" -mindepth 2 -type d | awk -v r="$run" 'NR % 97 == r % 97')
  local some
  some=$(find "$tree" -mindepth 2 -type d | awk -v r="$run" 'NR == 1 + r % 50')
  [ -z "$some" ] || mv "$some" "$some-renamed-$run"
  some=$(find "$tree" -mindepth 2 -type d | awk -v r="$run" 'NR == 3 + r % 50')
  [ -z "$some" ] || rm -rf "$some"
  mkdir -p "$tree/new-$run/inner"
  for i in 1 2 3; do echo "$i" >"$tree/new-$run/inner/f$i.txt"; done
}

refresh_part() {
  proof_locate_native "$build"
  local base="$work/tree"
  proof_tree "$base" "$files" "$dirs"
  local tree="$work/refresh-tree" cache="$work/refresh-cache" start
  rm -rf "$tree" "$cache" && cp -r "$base" "$tree"
  fscan_native scan --cache-dir "$cache" --include "$tree" --format csv -q --criteria "$victim_criteria" >/dev/null
  sleep 1.1
  start=$(now_ms)
  fscan_native scan --cache-dir "$cache" --include "$tree" --format csv -q --criteria "$victim_criteria" \
    --max-age 0 >/dev/null
  local refresh_ms=$(($(now_ms) - start))
  # What a query costs before and after its tree (start-up, cache open, output, close): the
  # same query over an empty tree. The kills are spread over the refresh between the two.
  mkdir -p "$work/empty-tree" && rm -rf "$work/empty-cache"
  fscan_native scan --cache-dir "$work/empty-cache" --include "$work/empty-tree" --format csv -q >/dev/null
  start=$(now_ms)
  fscan_native scan --cache-dir "$work/empty-cache" --include "$work/empty-tree" --format csv -q >/dev/null
  local fixed_ms=$(($(now_ms) - start))
  ((fixed_ms < refresh_ms)) || fixed_ms=0
  local span_ms=$((refresh_ms - fixed_ms))
  echo "refresh: tree of $files files in $dirs directories; a refresh of the unchanged tree takes" \
    "$refresh_ms ms, $fixed_ms ms of it outside the tree (kills spread over $fixed_ms..$((fixed_ms + span_ms * 12 / 10)) ms)"
  declare -A landed=()
  local equal=0 run
  for ((run = 1; run <= refresh_runs; run++)); do
    rm -rf "$tree" "$cache" "$work/refresh-ref-cache" && cp -r "$base" "$tree"
    fscan_native scan --cache-dir "$cache" --include "$tree" --format csv -q --criteria "$victim_criteria" \
      >/dev/null
    change_tree "$tree" "$run"
    fscan_native scan --cache-dir "$work/refresh-ref-cache" --include "$tree" --format csv -q \
      >"$work/refresh-ref.csv"
    answer_rows "$work/refresh-ref.csv" >"$work/refresh-ref.rows"
    if ! diff -q <(answer_path_sizes "$work/refresh-ref.csv") <(disk_rows "$tree") >/dev/null; then
      echo "crash-test: the reference scan of the changed tree does not list its files" >&2
      failures=$((failures + 1))
      continue
    fi
    sleep 1.1
    local delay=$((fixed_ms + RANDOM * span_ms * 12 / 10 / 32767)) landing
    # The killed query refreshes in place (fscan's default for a stale tree).
    landing=$(kill_native_build "$delay" "$cache" --max-age 0)
    landed["$landing"]=$((${landed["$landing"]:-0} + 1))
    # The follow-up asks what the killed query asked: a tree changed since its build. A kill
    # before the refresh began leaves the old tree valid by its age alone.
    local out="$work/refresh-after.csv" rc=0
    sleep 1.1
    timeout 300 "$FSCAN" scan --provider "$PROVIDER" --cache-dir "$cache" --include "$tree" --format csv -q \
      --max-age 0 >"$out" 2>"$work/refresh-after.err" || rc=$?
    if [ "$rc" -eq 0 ] && diff -q <(answer_rows "$out") "$work/refresh-ref.rows" >/dev/null; then
      equal=$((equal + 1))
    else
      failures=$((failures + 1))
      local keep="$work/failed-refresh-$run"
      rm -rf "$keep" && cp -r "$cache" "$keep" 2>/dev/null
      echo "crash-test: refresh run $run (kill after $delay ms, in $landing): follow-up answered $rc with" \
        "$(answer_rows "$out" | wc -l) rows, the fresh scan $(wc -l <"$work/refresh-ref.rows"); cache kept in $keep" >&2
      head -n 5 "$work/refresh-after.err" >&2
    fi
  done
  echo "refresh: $equal of $refresh_runs follow-up queries answered 0 with the fresh scan's rows"
  echo "refresh: where the $refresh_runs kills landed:"
  for key in "${!landed[@]}"; do printf '  %4d  %s\n' "${landed[$key]}" "$key"; done | sort -rn
}

wine_part() {
  local exe="$windows_build/bin/fscan.exe"
  if [ ! -f "$exe" ]; then
    cmake --build "$windows_build" --target fscan provider_remote_cache -j "$(nproc)" >/dev/null 2>&1
  fi
  [ -f "$exe" ] || { echo "crash-test: $exe not built; the Wine part is skipped" >&2; return 1; }
  local prefix="$windows_build/wineprefix"
  local run_wine=(bash "$proof_root/cmake/wine-run.sh" "$prefix")
  local server=/usr/lib/wine/wineserver64
  [ -x "$server" ] || server=$(command -v wineserver || echo true)
  # A larger tree than natively: taskkill itself needs a few hundred milliseconds under Wine.
  local wfiles=${PROOF_WINE_FILES:-300000} wdirs=${PROOF_WINE_DIRS:-6000} start
  local wtree="$work/wine-tree" wref="$work/wine-ref.csv"
  local wroot="Z:$(tr '/' '\\' <<<"$work")"
  [ -n "${GEN_TREE:-}" ] || proof_locate_native "$build"
  proof_tree "$wtree" "$wfiles" "$wdirs"
  WINEPREFIX="$prefix" "$server" -p 2>/dev/null  # one persistent server for all the runs
  start=$(now_ms)
  "${run_wine[@]}" taskkill /F /IM no-such-process.exe >/dev/null 2>&1
  local kill_ms=$(($(now_ms) - start))
  rm -rf "$work/wine-ref-cache" "$work/wine-cache"
  "${run_wine[@]}" "$exe" scan --cache-dir "$wroot\\wine-ref-cache" --include "$wroot\\wine-tree" --format csv -q \
    >"$wref" 2>/dev/null || { echo "crash-test: the reference scan under Wine failed" >&2; return 1; }
  start=$(now_ms)
  "${run_wine[@]}" "$exe" scan --cache-dir "$wroot\\wine-cache" --include "$wroot\\wine-tree" --format csv -q \
    --criteria "$victim_criteria" >/dev/null 2>&1
  local build_ms=$(($(now_ms) - start))
  answer_rows "$wref" >"$work/wine-ref.rows"
  if [ "$(wc -l <"$work/wine-ref.rows")" -ne "$wfiles" ]; then
    echo "crash-test: the reference scan under Wine listed $(wc -l <"$work/wine-ref.rows") files of $wfiles" >&2
    return 1
  fi
  echo "wine: tree of $wfiles files in $wdirs directories; a whole build with fscan.exe takes $build_ms ms," \
    "taskkill $kill_ms ms"
  declare -A landed=()
  local equal=0 run
  for ((run = 1; run <= wine_runs; run++)); do
    local extra=()
    if ((run % 2 == 1)); then
      rm -rf "$work/wine-cache"
    else
      sleep 1.1
      extra=(--max-age 0)
    fi
    local delay=$((RANDOM * build_ms * 11 / 10 / 32767 - kill_ms))
    ((delay > 0)) || delay=0
    start=$(now_ms)
    # Without -q: the closing summary on the standard error stream tells a finished run, since a
    # process that TerminateProcess ends answers the exit code taskkill gives it (0).
    "${run_wine[@]}" "$exe" scan --cache-dir "$wroot\\wine-cache" --include "$wroot\\wine-tree" --format csv \
      --criteria "$victim_criteria" "${extra[@]}" >/dev/null 2>"$work/wine-victim.err" &
    local pid=$!
    sleep "$(awk -v d="$delay" 'BEGIN { printf "%.3f", d / 1000 }')"
    "${run_wine[@]}" taskkill /F /IM fscan.exe >/dev/null 2>&1
    local killed_ms=$(($(now_ms) - start)) landing
    wait "$pid" 2>/dev/null
    if grep -q "files reported" "$work/wine-victim.err"; then
      landing="finished before the kill"
    else
      landing="killed at $(((killed_ms * 4 / build_ms) * 25))-$(((killed_ms * 4 / build_ms) * 25 + 25)) % of a build's time"
    fi
    landed["$landing"]=$((${landed["$landing"]:-0} + 1))
    local out="$work/wine-after.csv" rc=0
    timeout 300 "${run_wine[@]}" "$exe" scan --cache-dir "$wroot\\wine-cache" --include "$wroot\\wine-tree" \
      --format csv -q >"$out" 2>/dev/null || rc=$?
    if [ "$rc" -eq 0 ] && diff -q <(answer_rows "$out") "$work/wine-ref.rows" >/dev/null; then
      equal=$((equal + 1))
    else
      failures=$((failures + 1))
      echo "crash-test: wine run $run ($landing): follow-up answered $rc with $(answer_rows "$out" | wc -l) rows" >&2
    fi
  done
  WINEPREFIX="$prefix" "$server" -k 2>/dev/null
  echo "wine: $equal of $wine_runs follow-up queries answered 0 with the fresh scan's rows"
  echo "wine: where the $wine_runs kills landed:"
  for key in "${!landed[@]}"; do printf '  %4d  %s\n' "${landed[$key]}" "$key"; done | sort -rn
}

if [ "$runs" -gt 0 ]; then native_part || failures=$((failures + 1)); fi
if [ "$refresh_runs" -gt 0 ]; then refresh_part || failures=$((failures + 1)); fi
if [ "$wine_runs" -gt 0 ]; then wine_part || failures=$((failures + 1)); fi
if [ "$failures" -gt 0 ]; then
  echo "crash-test: FAILED ($failures)"
  exit 1
fi
echo "crash-test: passed"
