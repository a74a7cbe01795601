#!/usr/bin/env bash
# Runs bench_store (the record store against SQLite on 1,000,000 file rows) in a temporary
# directory and prints the rates, bytes per row and their ratios. Usage: run.sh BUILD_DIR [ROWS]
set -euo pipefail

build="${1:?usage: run.sh BUILD_DIR [ROWS]}"
exe="$build/bench/store/bench_store"
[ -x "$exe" ] || { echo "bench/store: $exe not built" >&2; exit 1; }
rows="${2:-1000000}"

workdir="$(mktemp -d)"
trap 'rm -rf "$workdir"' EXIT
"$exe" --dir "$workdir" --rows "$rows" --lookups "$rows"
