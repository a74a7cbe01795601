# Shared pieces of the proof scripts (crash-test.sh, contention-test.sh, damage-test.sh): where
# the built fscan, provider and tree generator are, how fscan is run, and how its answers are
# compared. Sourced, not run.

# The sanitizers' settings of the test script: a report ends the process with an abort.
# intercept_tls_get_addr=0: see scripts/test.sh (a fault of the sanitizer runtime at exit).
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

proof_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Finds fscan, the provider and gen_tree in the native build directory $1 (building what is
# missing) and sets FSCAN, PROVIDER and GEN_TREE. Exits 1 when they cannot be had.
# With PROOF_NO_BUILD=1 (as under CTest, which runs after the build) nothing is built.
proof_locate_native() {
  local build=$1
  if [ "${PROOF_NO_BUILD:-0}" != 1 ]; then
    if [ ! -f "$build/CMakeCache.txt" ]; then
      cmake -S "$proof_root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFS_SANITIZE=ON >/dev/null
    fi
    cmake --build "$build" --target fscan provider_remote_cache gen_tree -j "$(nproc)" >/dev/null 2>&1 ||
      { echo "proof: cannot build fscan, the provider and gen_tree in $build" >&2; exit 1; }
  fi
  FSCAN=$(find "$build/tools" "$build/bin" -name fscan -type f -perm -u+x 2>/dev/null | head -n 1)
  PROVIDER=$(find "$build" -name 'provider_remote_cache.so' -type f 2>/dev/null | head -n 1)
  GEN_TREE=$(find "$build/bench" -name gen_tree -type f -perm -u+x 2>/dev/null | head -n 1)
  if [ -z "$FSCAN" ] || [ -z "$PROVIDER" ] || [ -z "$GEN_TREE" ]; then
    echo "proof: fscan, provider_remote_cache.so or gen_tree missing in $build" >&2
    exit 1
  fi
}

# Runs the native fscan with the located provider.
fscan_native() {
  local command=$1
  shift
  "$FSCAN" "$command" --provider "$PROVIDER" "$@"
}

# Makes (once) a tree of $2 files in $3 directories at $1.
proof_tree() {
  local tree=$1 files=$2 dirs=$3
  if [ ! -f "$tree.made" ] || [ "$(cat "$tree.made")" != "$files $dirs" ]; then
    rm -rf "$tree"
    "$GEN_TREE" --root "$tree" --files "$files" --dirs "$dirs" >/dev/null || exit 1
    echo "$files $dirs" >"$tree.made"
  fi
}

# The records of an fscan CSV answer (file $1), without the header and line ends, sorted.
answer_rows() {
  tail -n +2 "$1" | tr -d '\r' | LC_ALL=C sort
}

# The files of a native tree as fscan's CSV writes them (path,size), sorted: what is on disk.
disk_rows() {
  find "$1" -type f -printf '%p,%s\n' | LC_ALL=C sort
}

# path,size of each record of an fscan CSV answer (file $1), sorted. Names hold no commas here.
answer_path_sizes() {
  answer_rows "$1" | awk -F, '{ print $1 "," $3 }' | LC_ALL=C sort
}

# Milliseconds since the epoch.
now_ms() { date +%s%3N; }
