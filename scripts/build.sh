#!/usr/bin/env bash
# Configures and builds into the given directory; further arguments go to CMake.
set -euo pipefail
dir=$1
shift
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S "$(dirname "$0")/.." -B "$dir" "$@" >/dev/null
cmake --build "$dir" -j "$jobs"
