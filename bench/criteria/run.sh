#!/usr/bin/env bash
# Runs bench_criteria: evaluations per second over 1,000,000 file records and the ratios.
# Usage: run.sh BUILD_DIR (a Release build without sanitizers, as bench/run.sh makes).
set -euo pipefail
build="${1:?usage: run.sh BUILD_DIR}"
exe="$build/bench/criteria/bench_criteria"
[ -x "$exe" ] || { echo "bench/criteria: $exe not built" >&2; exit 1; }
"$exe"
