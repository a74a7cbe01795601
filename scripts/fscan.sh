#!/usr/bin/env bash
# The main job: sets up what is missing (only the packages this job needs, through
# scripts/setup.sh --main), makes an optimised build of fscan, its plug-in and its man page in
# build/release, says where fscan is and how to install it, then runs fscan.
#   bash scripts/fscan.sh                 lists the *.txt and *.md files under your home
#   bash scripts/fscan.sh scan --include DIR --criteria '[SIZE]>1000000' --format csv
#   bash scripts/fscan.sh reset           discards the cache
# With arguments they are fscan's own (bash scripts/fscan.sh --help). The build's messages go to
# stderr, so stdout carries only what fscan prints.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/release"

bash "$root/scripts/setup.sh" --main >&2
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DFS_SANITIZE=OFF -DFS_BUILD_TESTS=OFF \
    -DFS_BUILD_BENCH=OFF >&2
fi
cmake --build "$build" -j "${FS_JOBS:-$(nproc)}" >&2

fscan="$build/bin/fscan"
echo "fscan.sh: fscan is $fscan; to install it (with its plug-in and man page):" \
  "cmake --install '$build' --prefix ~/.local (or --prefix /usr/local as root)" >&2
if [ $# -eq 0 ]; then
  set -- scan --ext txt --ext md "${HOME:?HOME is not set}"
fi
exec "$fscan" "$@"
