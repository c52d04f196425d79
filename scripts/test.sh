#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite twice: a normal build, and a
# build with AddressSanitizer and UndefinedBehaviorSanitizer in which any report fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
bash "$root/scripts/install-deps.sh"

echo "== include direction and layout"
bash "$root/scripts/check-layering.sh"
bash "$root/scripts/check-format.sh"

echo "== normal build"
bash "$root/scripts/build.sh" "$root/build/normal" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS=-Werror
ctest --test-dir "$root/build/normal" --output-on-failure -j "$jobs"

echo "== sanitizer build"
bash "$root/scripts/build.sh" "$root/build/sanitize" -DCMAKE_BUILD_TYPE=Debug -DQUELT_SANITIZE=ON -DCMAKE_CXX_FLAGS=-Werror
ASAN_OPTIONS=halt_on_error=1:abort_on_error=0:detect_leaks=1:allocator_may_return_null=1 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir "$root/build/sanitize" --output-on-failure -j "$jobs"

echo "== fuzzing regression corpus"
bash "$root/scripts/replay-fuzz-corpus.sh" "$root/build/sanitize"
