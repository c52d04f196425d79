#!/usr/bin/env bash
# Fails when a C++ source of the project differs from what clang-format makes of it with the project's
# .clang-format. Fix with: clang-format -i $(git ls-files '*.cpp' '*.h')
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
report=$(mktemp)
trap 'rm -f "$report"' EXIT
if clang-format --dry-run --Werror "${sources[@]}" 2>"$report"; then
  echo "format: ${#sources[@]} sources follow .clang-format"
  exit 0
fi
grep -o '^[^:]*:[0-9]*' "$report" | sort -u | head -20
echo "format: sources differ from .clang-format (clang-format -i FILE... fixes them)"
exit 1
