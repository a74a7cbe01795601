#!/usr/bin/env bash
# Runs one built libFuzzer target for a bounded time over the seed corpus kept in the
# repository, growing a working corpus beside the binary (the seeds are never written to).
# A crash, a sanitizer report, a time-out or a memory blow-up fails the run: the input that
# caused it is kept under the binary's artifacts/ folder and printed here as hex.
# Usage: scripts/fuzz-target.sh NAME BINARY SEED-DIR SECONDS [LIBFUZZER-FLAG ...]
# Exit: 0 when the time ran out with no finding, 1 on a finding or when the target cannot run.
set -uo pipefail
name=$1 binary=$2 seeds=$3 seconds=$4
shift 4
if [ ! -x "$binary" ]; then
  echo "fuzz $name: no target at $binary" >&2
  exit 1
fi
if [ ! -d "$seeds" ] || [ -z "$(ls -A "$seeds")" ]; then
  echo "fuzz $name: no seed corpus in $seeds" >&2
  exit 1
fi
dir=$(cd "$(dirname "$binary")" && pwd)
work="$dir/corpus-$name"
artifacts="$dir/artifacts-$name"
log="$dir/fuzz-$name.log"
mkdir -p "$work"
rm -rf "$artifacts"
mkdir -p "$artifacts"

"$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$artifacts/" "$@" "$work" "$seeds" >"$log" 2>&1
status=$?
runs=$(grep -E '^stat::number_of_executed_units:' "$log" | awk '{print $2}' | tail -n 1)
found=$(find "$artifacts" -type f | sort)
if [ "$status" -eq 0 ] && [ -z "$found" ]; then
  echo "fuzz $name: no finding in ${seconds} s (${runs:-?} inputs run, $(ls "$work" | wc -l) in the working corpus)"
  exit 0
fi
echo "fuzz $name: FINDING (exit $status); the fuzzer's report:" >&2
grep -vE '^#[0-9]+' "$log" | tail -n 60 >&2
for input in $found; do
  echo "fuzz $name: input saved as $input ($(stat -c %s "$input") bytes), in hex:" >&2
  od -An -tx1 -v "$input" | head -n 256 >&2
done
[ -n "$found" ] || echo "fuzz $name: the target failed without saving an input (log: $log)" >&2
exit 1
