#!/usr/bin/env bash
# Runs a Windows executable under Wine: wine-run.sh PREFIX EXE [ARGS...]
# The prefix is created once (wineboot -i); concurrent test runs wait on a lock for it.
#
# Wine itself now and then fails to start a program when many start at once: the loader ends with
# a failure, silently, after a few milliseconds, before the program ran. A run of a program takes
# well over 100 ms here (about 145 ms for an empty test, the loader's own start), so a failure
# faster than that cannot be the program's answer: it is reported on stderr and the program is
# started once more. A failure of the program itself is never retried.
set -eu
WINEPREFIX=$1; shift
export WINEPREFIX
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="
loader=/usr/lib/wine/wine64
[ -x "$loader" ] || loader=$(command -v wine64 || command -v wine)
server=/usr/lib/wine/wineserver64
[ -x "$server" ] || server=$(command -v wineserver || echo true)
if [ ! -f "$WINEPREFIX/.fs-ready" ]; then
  mkdir -p "$WINEPREFIX"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.fs-ready" ]; then
      "$loader" wineboot -i >/dev/null 2>&1 || true
      "$server" -w 2>/dev/null || true
      touch "$WINEPREFIX/.fs-ready"
    fi
  ) 9>"$WINEPREFIX.lock"
fi

start_ms=$(date +%s%3N)
rc=0
"$loader" "$@" || rc=$?
elapsed_ms=$(($(date +%s%3N) - start_ms))
if [ "$rc" -ne 0 ] && [ "$elapsed_ms" -lt 100 ]; then
  echo "wine-run: Wine ended with $rc after $elapsed_ms ms, before $1 could run; starting it again" >&2
  exec "$loader" "$@"
fi
exit "$rc"
