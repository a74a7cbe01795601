#!/usr/bin/env bash
# Runs every fuzz target of the tests (native, clang + libFuzzer under AddressSanitizer): each
# folder tests/*/fuzz that has a run.sh builds its target and fuzzes it for the given time from
# the seed corpus kept beside it (today: criteria texts; table files opened from arbitrary bytes
# through both of the store's readers, and each stored format's codec; random provider queries).
# CI runs this after the test suite with about a minute per target.
# Usage: scripts/fuzz.sh [SECONDS-PER-TARGET] [JOBS]      (default 600 s, 1 job)
# Exit: 0 when no target found anything; 1 when any target failed to build, crashed, timed out
# or ran out of memory (its input is saved and printed as hex, see scripts/fuzz-target.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
seconds=${1:-600}
jobs=${2:-1}

need=()
for p in clang libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd env DEBIAN_FRONTEND=noninteractive apt-get update -q
  $sudo_cmd env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${need[@]}"
fi

status=0
ran=0
for script in tests/*/fuzz/run.sh; do
  [ -f "$script" ] || continue
  echo "== fuzzing $(dirname "$script") for $seconds s"
  ran=$((ran + 1))
  if ! bash "$script" "$seconds" "$jobs"; then
    echo "fuzz: $(dirname "$script") FAILED" >&2
    status=1
  fi
done
if [ "$ran" -eq 0 ]; then
  echo "fuzz: no fuzz target found under tests/*/fuzz" >&2
  exit 1
fi
exit $status
