#!/usr/bin/env bash
# Installs the Debian packages the project needs. Idempotent and non-interactive: packages
# already present are not fetched again.
#   bash scripts/setup.sh          everything: both builds, their tests, the checks, fuzzing and
#                                  the benchmarks (scripts/test.sh, .ci/run)
#   bash scripts/setup.sh --main   only what the main job needs (scripts/fscan.sh: an optimised
#                                  native build of fscan, its plug-in and its man page)
set -euo pipefail

main_packages=(
  cmake g++ make                  # the native build
  libcli11-dev nlohmann-json3-dev # fscan's argument parser and JSON writer (header-only)
  libxxhash-dev                   # the cache's integrity record (XXH3, header-only)
  libunistring-dev                # the Unicode upper-case mapping of names on volumes that fold case
  help2man                        # fscan.1, the man page made from fscan's manual text
)

test_packages=(
  git
  googletest                      # built from /usr/src/googletest by both compilers
  g++-mingw-w64-x86-64            # the windows build (x86_64-w64-mingw32-g++-posix)
  wine64 wine                     # runs the windows build's tests (with its recommended fonts and tools)
  xvfb xauth                      # a display for Wine, whose console (read back by a test) needs one
  libsqlite3-dev sqlite3          # the record-store benchmark's reference
  coreutils util-linux file       # sha256sum, md5sum, flock; file checks the windows images
  clang libclang-rt-14-dev        # the fuzz targets (libFuzzer), run by CI after the tests; clang's MSVC target:
  lld llvm                        # with lld-link, llvm-nm and llvm-dlltool, the host's names and the MSVC-ABI test host
  clang-format                    # CI fails on a file .clang-format would change (scripts/check-format.sh)
  man-db                          # reads the man page back in its test
  zsh fish                        # fscan's completion scripts read (and run, in fish) by their shells
  plocate findutils time          # the walk benchmark's peers (updatedb.plocate, find); peak memory
  fd-find                         # the walk benchmark's threaded peer (fdfind, a status call per entry)
  python3                         # the benchmarks' closing table (bench/summary.py)
  gdb openssl                     # crash test: where a kill landed; damage test: repeatable random bytes
)

# The main job takes no recommended packages (the compiler's and CMake's are not needed); the
# rest takes them, as Wine wants its fonts and tools.
apt_options=()
case "${1:-}" in
  --main) packages=("${main_packages[@]}"); apt_options=(--no-install-recommends) ;;
  "") packages=("${main_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: bash scripts/setup.sh [--main]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  echo "setup: installing ${missing[*]}"
  $sudo_cmd env DEBIAN_FRONTEND=noninteractive apt-get update -q
  $sudo_cmd env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${apt_options[@]}" "${missing[@]}"
else
  echo "setup: all packages present"
fi
