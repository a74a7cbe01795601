#!/usr/bin/env bash
# Sets up the machine, builds both builds and runs the whole test suite in each:
#   native  (g++, AddressSanitizer + UndefinedBehaviorSanitizer)  in build/native
#   windows (mingw-w64 cross build, tests under Wine)             in build/windows
# Both are built with warnings as errors.
# Usage: scripts/test.sh [native|windows]...   (default: both)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/setup.sh

# FS_JOBS caps the build and test jobs (several builds sharing one machine); default: every core.
jobs=${FS_JOBS:-$(nproc)}
builds=("$@")
[ ${#builds[@]} -gt 0 ] || builds=(native windows)

status=0
summary=()
total_passed=0 total_failed=0 total_skipped=0
for b in "${builds[@]}"; do
  dir=build/$b
  case $b in
    native)  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFS_SANITIZE=ON -DFS_WERROR=ON >/dev/null ;;
    windows) cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DFS_WERROR=ON \
               -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null ;;
    *) echo "unknown build: $b" >&2; exit 2 ;;
  esac
  echo "== building $b"
  cmake --build "$dir" -j "$jobs"
  [ "$b" != windows ] || bash scripts/check-windows-images.sh "$dir"
  echo "== testing $b"
  log="$dir/ctest-output.log"
  # intercept_tls_get_addr=0: the sanitizer runtime of this compiler may take a thread's dynamic
  # TLS block (a library loaded at run time that uses thread_local) for an old glibc's layout and
  # read two words before it as a range; the leak check at exit then faults in its tracer. Leaks
  # are still found; only that TLS block is not scanned for pointers.
  # Wine shows a console only on a display: without one, the windows tests run on a virtual one
  # (the test that reads a console back skips, saying why, where none can be had).
  display=()
  if [ "$b" = windows ] && [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    display=(xvfb-run -a)
  fi
  if ! (cd "$dir" && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0 \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "${display[@]}" ctest --output-on-failure -j "$jobs" --timeout 600) 2>&1 | tee "$log"; then
    status=1
  fi
  # ctest closes with "N% tests passed, F tests failed out of T".
  line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1 || true)
  if [ -z "$line" ]; then
    echo "$b: no test summary" >&2
    status=1
    summary+=("$b: no tests ran")
    continue
  fi
  failed=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
  total=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\2/' <<<"$line")
  skipped=$(grep -cE '^[[:space:]]*[0-9]+ - .*\(Skipped\)$' "$log" || true)
  passed=$((total - failed - skipped))
  [ "$total" -gt 0 ] || status=1
  [ "$failed" -eq 0 ] || status=1
  total_passed=$((total_passed + passed))
  total_failed=$((total_failed + failed))
  total_skipped=$((total_skipped + skipped))
  summary+=("$b: $passed passed, $failed failed, $skipped skipped")
done
echo "== summary"
printf '%s\n' "${summary[@]}"
echo "all: $total_passed passed, $total_failed failed, $total_skipped skipped"
exit $status
