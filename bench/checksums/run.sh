#!/usr/bin/env bash
# Times computeChecksums (bench_checksums) against crc32, md5sum and sha256sum on the same
# 256 MiB file with a warm page cache, best of 3 each, checks that the values agree, and prints
# ours/theirs throughput ratios (above 1: ours is faster). Usage: run.sh BUILD_DIR [FILE]
set -euo pipefail

build="${1:?usage: run.sh BUILD_DIR [FILE]}"
exe="$build/bench/checksums/bench_checksums"
[ -x "$exe" ] || { echo "bench/checksums: $exe not built" >&2; exit 1; }

file="${2:-}"
if [ -z "$file" ]; then
  workdir="$(mktemp -d)"
  trap 'rm -rf "$workdir"' EXIT
  file="$workdir/bench_256mib.bin"
fi

ours="$("$exe" --file "$file" --size 256 --repeat 3)"
echo "$ours"
bytes="$(stat -c %s "$file")"

now() { date +%s.%N; }

# Best wall time in seconds of three runs of a command over the file (after one warm-up run).
best_seconds() {
  "$@" "$file" >/dev/null
  local best="" start end
  for _ in 1 2 3; do
    start=$(now)
    "$@" "$file" >/dev/null
    end=$(now)
    best=$(awk -v s="$start" -v e="$end" -v b="$best" 'BEGIN { t = e - s; if (b == "" || t < b) print t; else print b }')
  done
  echo "$best"
}

# The value that bench_checksums printed for a type, such as md5= on the md5 line.
our_value() { echo "$ours" | awk -v n="$1" -v k="$2=" '$1 == n { for (i = 2; i <= NF; i++) if (index($i, k) == 1) print substr($i, length(k) + 1) }'; }
our_rate() { echo "$ours" | awk -v n="$1" '$1 == n { print $2 }'; }

compare() {  # TYPE EXPECTED-VALUE TOOL...
  local name="$1" theirs_value="$2"; shift 2
  local mine
  mine="$(our_value "$name" "$name")"
  if [ "$mine" != "$theirs_value" ]; then
    echo "$name: values differ: ours $mine, $1 $theirs_value" >&2
    return 1
  fi
  local seconds
  seconds="$(best_seconds "$@")"
  awk -v name="$name" -v tool="$1" -v mine="$(our_rate "$name")" -v bytes="$bytes" -v s="$seconds" \
    'BEGIN { theirs = bytes / 1e6 / s; printf "%s: ours %.1f MB/s, %s %.1f MB/s, ratio ours/theirs %.2f\n", name, mine, tool, theirs, mine / theirs }'
}

if command -v crc32 >/dev/null 2>&1; then
  compare crc32 "$(crc32 "$file" | cut -c1-8)" crc32
else
  echo "crc32: the crc32 tool (package libarchive-zip-perl) is not installed, skipped"
fi
compare md5 "$(md5sum "$file" | cut -d' ' -f1)" md5sum
compare sha256 "$(sha256sum "$file" | cut -d' ' -f1)" sha256sum
