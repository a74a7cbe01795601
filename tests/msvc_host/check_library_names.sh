#!/usr/bin/env bash
# Checks that boundary_names.txt holds exactly the names clang's MSVC target gives the
# declarations: the export table of each DLL built here from the headers of this folder (the
# host's three libraries, and the control provider for the provider's names) must list exactly the
# table's names for it, no more, no fewer.
# Usage: check_library_names.sh MSVC_HOST_DIR boundary_names.txt
set -euo pipefail
dir=${1:?usage: check_library_names.sh MSVC_HOST_DIR boundary_names.txt}
table=${2:?usage: check_library_names.sh MSVC_HOST_DIR boundary_names.txt}
source "$(dirname "$0")/pe_tables.sh"

bad=0
# built DLL : the table's DLL whose names it must export
for pair in libCcLogWrapper.dll:libCcLogWrapper.dll libbase.dll:libbase.dll libzytcfg.dll:libzytcfg.dll \
            control_provider.dll:provider_remote_cache.dll; do
  built=${pair%%:*} listed=${pair##*:}
  if [ ! -f "$dir/$built" ]; then
    echo "FAIL: $dir/$built was not built" >&2
    bad=1
    continue
  fi
  exported=$(pe_exports "$dir/$built" | sort)
  expected=$(table_names "$table" "$listed" | sort)
  missing=$(comm -13 <(echo "$exported") <(echo "$expected"))
  extra=$(comm -23 <(echo "$exported") <(echo "$expected"))
  [ -z "$missing" ] || { echo "FAIL: $built does not export, for the table's $listed:" $missing >&2; bad=1; }
  [ -z "$extra" ] || { echo "FAIL: $built exports names the table lacks for $listed:" $extra >&2; bad=1; }
  [ -n "$missing$extra" ] || echo "$built exports exactly the $(wc -l <<<"$expected") names the table gives $listed"
done
exit $bad
