#!/usr/bin/env bash
# Fails when clang-format (with the repository's .clang-format) would change a C++ file of the
# tree; prints the places. Format a file with: clang-format -i FILE.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h' | grep -v '/corpus/')
if ! clang-format --dry-run --Werror "${files[@]}"; then
  echo "check-format: the files above are not formatted by .clang-format (clang-format -i FILE)" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files formatted as .clang-format says"
