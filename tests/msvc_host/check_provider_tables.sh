#!/usr/bin/env bash
# Checks a provider DLL's import and export tables against the host's contract (the names of
# boundary_names.txt):
# - from the host's libraries (libCcLogWrapper.dll, libbase.dll, libzytcfg.dll) it imports only
#   the names the table lists for them, each by name;
# - it imports nothing from any other DLL that is not one of Windows' own (the list below: no
#   libstdc++, libgcc, winpthread or other runtime DLL of a compiler, no stand-in host library);
# - it exports every name the table lists for the provider DLL (createProvider undecorated, the
#   FsProvider class as MSVC decorates it). Other exports are listed, not failed.
# Usage: check_provider_tables.sh PROVIDER.dll boundary_names.txt
set -euo pipefail
dll=${1:?usage: check_provider_tables.sh PROVIDER.dll boundary_names.txt}
table=${2:?usage: check_provider_tables.sh PROVIDER.dll boundary_names.txt}
source "$(dirname "$0")/pe_tables.sh"

host_libraries=(libCcLogWrapper.dll libbase.dll libzytcfg.dll)
# Windows' own DLLs a plug-in may import, lower case; api-ms-win-* (the API sets, the UCRT's among
# them) are matched by their prefix.
system_dlls=" kernel32.dll kernelbase.dll ntdll.dll advapi32.dll sechost.dll msvcrt.dll ucrtbase.dll
  shell32.dll shlwapi.dll shfolder.dll user32.dll gdi32.dll ole32.dll oleaut32.dll userenv.dll
  secur32.dll netapi32.dll mpr.dll version.dll psapi.dll rpcrt4.dll crypt32.dll bcrypt.dll ws2_32.dll "
system_dlls=$(tr '\n' ' ' <<<"$system_dlls")

[ -f "$dll" ] || { echo "check_provider_tables: no such DLL: $dll" >&2; exit 2; }
lower() { tr '[:upper:]' '[:lower:]'; }
bad=0
fail() { echo "FAIL: $(basename "$dll"): $*" >&2; bad=1; }

imports=$(pe_imports "$dll")
while IFS=$'\t' read -r from name; do
  [ -n "$from" ] || continue
  from_lower=$(lower <<<"$from")
  library=""
  for candidate in "${host_libraries[@]}"; do
    [ "$(lower <<<"$candidate")" = "$from_lower" ] && library=$candidate
  done
  if [ -n "$library" ]; then
    known=$(table_names "$table" "$library")
    if [[ $name == \#* ]]; then
      fail "imports ordinal ${name#\#} of $from; the host's names are imported by name"
    elif ! grep -qxF -- "$name" <<<"$known"; then
      fail "imports $name from $from, which the host's library does not export (see boundary_names.txt)"
    fi
  elif [[ $from_lower == api-ms-win-* ]] || [[ $system_dlls == *" $from_lower "* ]]; then
    :
  else
    fail "imports $name from $from, which is neither one of the host's libraries nor a DLL of Windows"
  fi
done <<<"$imports"

exports=$(pe_exports "$dll")
while read -r name; do
  grep -qxF -- "$name" <<<"$exports" || fail "does not export $name"
done < <(table_names "$table" provider_remote_cache.dll)
others=$(grep -vxF -f <(table_names "$table" provider_remote_cache.dll) <<<"$exports" || true)
[ -z "$others" ] || echo "note: $(basename "$dll") also exports $(wc -l <<<"$others") other names: $(tr '\n' ' ' <<<"$others")"

if [ "$bad" -eq 0 ]; then
  echo "$(basename "$dll"): imports from the host only the names of boundary_names.txt, from nothing but the host and Windows; exports the provider's names"
fi
exit $bad
