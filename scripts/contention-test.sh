#!/usr/bin/env bash
# Contention test: 2, then 8 fscan processes query one cache directory in a loop, while another
# process resets it now and then (every 1 to 3 seconds). Every answer must be 0 with exactly the
# rows of a fresh scan, or 2 (busy); none may take longer than its time-out plus a margin for
# the output. Runs the native build (under AddressSanitizer).
# Usage: scripts/contention-test.sh [SECONDS-PER-ROUND] [PROCESSES ...]   (default 60, 2 8)
# Environment: PROOF_BUILD (native build dir, default build/native), PROOF_FILES / PROOF_DIRS
# (tree size, default 10000 / 200), PROOF_TIMEOUT_MS (fscan --timeout, default 5000).
# Exit 0 when every answer was sound, 1 otherwise.
set -uo pipefail
source "$(dirname "$0")/proof-lib.sh"
seconds=${1:-60}
shift || true
rounds=("$@")
[ ${#rounds[@]} -gt 0 ] || rounds=(2 8)
build=${PROOF_BUILD:-$proof_root/build/native}
[ ! -d "$build" ] || build=$(cd "$build" && pwd)
files=${PROOF_FILES:-10000}
dirs=${PROOF_DIRS:-200}
timeout_ms=${PROOF_TIMEOUT_MS:-5000}
# A query may take its time-out for the lock and the build, then the extraction and output.
limit_s=$((timeout_ms / 1000 + 30))
work=${PROOF_WORK:-$proof_root/build/proof-work}/contention
mkdir -p "$work"
proof_locate_native "$build"
tree="$work/tree"
proof_tree "$tree" "$files" "$dirs"

rm -rf "$work/ref-cache"
fscan_native scan --cache-dir "$work/ref-cache" --include "$tree" --format csv -q >"$work/ref.csv" ||
  { echo "contention-test: the fresh scan failed" >&2; exit 1; }
if ! diff -q <(answer_path_sizes "$work/ref.csv") <(disk_rows "$tree") >/dev/null; then
  echo "contention-test: the fresh scan does not list exactly the files on disk" >&2
  exit 1
fi
answer_rows "$work/ref.csv" >"$work/ref.rows"

# One querying process: until the deadline, queries and writes "CODE MILLISECONDS VERDICT" lines.
querier() {
  local id=$1 cache=$2 deadline=$3 log=$4 out="$work/out-$1.csv"
  while [ "$(now_ms)" -lt "$deadline" ]; do
    local start=$(now_ms) rc=0
    timeout "$limit_s" "$FSCAN" scan --provider "$PROVIDER" --cache-dir "$cache" --include "$tree" \
      --timeout "$timeout_ms" --format csv -q >"$out" 2>"$out.err" || rc=$?
    local took=$(($(now_ms) - start)) verdict
    case "$rc" in
      0) if diff -q <(answer_rows "$out") "$work/ref.rows" >/dev/null; then verdict=exact; else
           verdict=WRONG; cp "$out" "$work/wrong-$id-$start.csv"; fi ;;
      2) verdict=busy ;;
      124) verdict=HANG ;;
      *)
        # A sanitizer report at exit turns any answer into an abort; name the answer it spoiled.
        verdict=FAILED
        if grep -q "LeakSanitizer: detected memory leaks" "$out.err"; then
          verdict=LEAK-after-$(grep -q "busy" "$out.err" && echo busy || echo answer)
        fi
        cp "$out.err" "$work/failed-$id-$start.err"
        ;;
    esac
    echo "$rc $took $verdict" >>"$log"
  done
}

# The resetting process: every 1 to 3 seconds until the deadline, resets the cache directory.
resetter() {
  local cache=$1 deadline=$2 log=$3
  while [ "$(now_ms)" -lt "$deadline" ]; do
    sleep "$(awk -v r="$RANDOM" 'BEGIN { printf "%.2f", 1 + 2 * r / 32767 }')"
    local rc=0
    timeout "$limit_s" "$FSCAN" reset --provider "$PROVIDER" --cache-dir "$cache" >/dev/null 2>&1 || rc=$?
    echo "$rc" >>"$log"
  done
}

# A process that answers busy must leave the lock holder's cache alone. The holder builds a
# large tree (its update marker in place); a second query with a short time-out answers 2; the
# marker must still be there afterwards, or a crash of the holder would leave a half-built cache
# that nothing marks as such.
busy_leaves_marker() {
  local big="$work/big-tree" cache="$work/cache-marker" marker waited=0
  proof_tree "$big" 100000 2000
  rm -rf "$cache"
  "$FSCAN" scan --provider "$PROVIDER" --cache-dir "$cache" --include "$big" --criteria '[FILENAME]=="none"' \
    --format csv -q >/dev/null 2>&1 &
  local holder=$!
  while [ -z "$(find "$cache" -name '*.cuflag' 2>/dev/null)" ] && [ "$waited" -lt 200 ]; do
    sleep 0.05
    waited=$((waited + 1))
  done
  marker=$(find "$cache" -name '*.cuflag' 2>/dev/null | head -n 1)
  local rc=0
  "$FSCAN" scan --provider "$PROVIDER" --cache-dir "$cache" --include "$big" --timeout 100 --format csv -q \
    >/dev/null 2>"$work/busy.err" || rc=$?
  local still=no
  [ -n "$marker" ] && [ -e "$marker" ] && still=yes
  local building=no
  kill -0 "$holder" 2>/dev/null && building=yes
  kill -KILL "$holder" 2>/dev/null
  wait "$holder" 2>/dev/null
  echo "busy process beside a build: it answered $rc; the holder was still building: $building;" \
    "the holder's update marker ${marker:+($(basename "$marker")) }still in place afterwards: $still"
  [ -n "$marker" ] && [ "$building" = yes ] || { echo "contention-test: the build was too short to test" >&2; return 1; }
  [ "$still" = yes ] && { [ "$rc" = 2 ] || grep -q "busy" "$work/busy.err"; }
}

status=0
busy_leaves_marker || status=1
for processes in "${rounds[@]}"; do
  cache="$work/cache-$processes"
  rm -rf "$cache" "$work"/log-* "$work"/wrong-* "$work"/failed-*
  deadline=$(($(now_ms) + seconds * 1000))
  pids=()
  for ((i = 1; i <= processes; i++)); do
    querier "$i" "$cache" "$deadline" "$work/log-$i" &
    pids+=($!)
  done
  resetter "$cache" "$deadline" "$work/log-reset" &
  pids+=($!)
  wait "${pids[@]}"
  cat "$work"/log-[0-9]* >"$work/answers-$processes"
  total=$(wc -l <"$work/answers-$processes")
  exact=$(grep -c ' exact$' "$work/answers-$processes")
  busy=$(grep -c ' busy$' "$work/answers-$processes")
  wrong=$(grep -c ' WRONG$' "$work/answers-$processes")
  hung=$(grep -c ' HANG$' "$work/answers-$processes")
  other=$((total - exact - busy - wrong - hung))
  slowest=$(awk '$1 != 124 && $2 > m { m = $2 } END { print m + 0 }' "$work/answers-$processes")
  resets=$(wc -l <"$work/log-reset")
  reset_codes=$(sort "$work/log-reset" | uniq -c | awk '{ printf "%s%d x %s", (NR > 1 ? ", " : ""), $1, $2 }')
  echo "contention ($processes querying processes, $seconds s, time-out $timeout_ms ms): $total answers:" \
    "$exact exact (0), $busy busy (2), $wrong wrong, $hung hung past ${limit_s} s, $other other failures;" \
    "slowest answer $slowest ms; $resets resets answered ${reset_codes:-nothing}"
  if [ "$wrong" -gt 0 ] || [ "$hung" -gt 0 ] || [ "$other" -gt 0 ] || [ "$total" -eq 0 ]; then
    status=1
    awk '$3 != "exact" && $3 != "busy"' "$work/answers-$processes" | sort | uniq -c | head >&2
    ls "$work"/wrong-* "$work"/failed-* 2>/dev/null | head >&2
  fi
done
if [ "$status" -ne 0 ]; then
  echo "contention-test: FAILED"
  exit 1
fi
echo "contention-test: passed"
