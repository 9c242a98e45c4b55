#!/usr/bin/env bash
# Fails when any C or C++ file in the repository differs from what the root .clang-format
# gives; lists the places. Run tools/check-format.sh --fix to rewrite them instead.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.c' '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
clang-format --dry-run --Werror "${files[@]}"
echo "clang-format: ${#files[@]} files formatted"
