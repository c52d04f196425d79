#!/usr/bin/env bash
# Builds the program for the whole-program fuzzing campaigns: build/afl (instrumented, Release) for the
# campaigns and build/afl-san (instrumented, AddressSanitizer and UndefinedBehaviorSanitizer) for the
# triage of what they find. Installs AFL++ from Debian when it is missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)

if ! command -v afl-clang-fast++ >/dev/null; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq </dev/null
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends afl++ </dev/null
fi

build() {
  local dir=$1
  shift
  CC=afl-clang-fast CXX=afl-clang-fast++ cmake -S "$root" -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs" --target queltpostpro
}

build "$root/build/afl" -DCMAKE_BUILD_TYPE=Release
build "$root/build/afl-san" -DCMAKE_BUILD_TYPE=Debug -DQUELT_SANITIZE=ON
