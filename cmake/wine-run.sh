#!/usr/bin/env bash
# Runs a Windows executable under Wine: wine-run.sh PREFIX EXE [ARGS...]
# The prefix is created once (wineboot -i); concurrent test runs wait on a lock for it.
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
exec "$loader" "$@"
