#!/usr/bin/env bash
# Runs one of this folder's Windows programs under Wine (through cmake/wine-run.sh) and makes
# Wine's own failures readable: when Windows cannot start the program because a DLL it needs is
# missing, it says which DLL of the program's folder imports which missing DLL.
# With --expect-failure TEXT the run passes only when the program fails and its output holds
# TEXT: the harness's proof that a check bites.
# Usage: run_under_wine.sh [--expect-failure TEXT] WINEPREFIX PROGRAM [ARGUMENTS...]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
expect=""
if [ "${1:-}" = --expect-failure ]; then
  expect=$2
  shift 2
fi
prefix=${1:?usage: run_under_wine.sh [--expect-failure TEXT] WINEPREFIX PROGRAM [ARGUMENTS...]}
program=${2:?usage: run_under_wine.sh [--expect-failure TEXT] WINEPREFIX PROGRAM [ARGUMENTS...]}
shift 2
source "$here/pe_tables.sh"

output=$(mktemp)
trap 'rm -f "$output"' EXIT
bash "$here/../../cmake/wine-run.sh" "$prefix" "$program" "$@" 2>&1 | tee "$output"
status=${PIPESTATUS[0]}

# STATUS_DLL_NOT_FOUND (0xC0000135) ends the process before it runs; Wine's exit status keeps its
# low byte.
if [ "$status" -eq 53 ] && [ ! -s "$output" ]; then
  folder=$(dirname "$program")
  echo "Windows could not start $(basename "$program"): a DLL it needs is missing (status 0xC0000135)." >&2
  system32="$prefix/drive_c/windows/system32"
  for image in "$program" "$folder"/*.dll; do
    while IFS=$'\t' read -r dll _; do
      # The API sets (api-ms-win-*) are Wine's own, with no file of their own.
      [[ $(tr '[:upper:]' '[:lower:]' <<<"$dll") == api-ms-win-* ]] && continue
      [ -e "$folder/$dll" ] && continue
      [ -n "$(find "$system32" -maxdepth 1 -iname "$dll" -print -quit 2>/dev/null)" ] && continue
      echo "  $(basename "$image") imports $dll, which is neither in $folder nor a DLL of Windows" >&2
    done < <(pe_imports "$image" | sort -u -t$'\t' -k1,1)
  done
fi

if [ -z "$expect" ]; then
  exit "$status"
fi
if [ "$status" -eq 0 ]; then
  echo "expected $(basename "$program") to fail with \"$expect\", but it passed" >&2
  exit 1
fi
if ! grep -qF -- "$expect" "$output"; then
  echo "expected $(basename "$program") to fail with \"$expect\"; it failed (status $status) without saying so" >&2
  exit 1
fi
echo "the failure expected was seen (status $status): $expect"
exit 0
