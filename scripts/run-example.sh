#!/usr/bin/env bash
# Installs what is missing, builds queltpostpro and runs it on the bundled example.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" "$root/build/normal" -DCMAKE_BUILD_TYPE=RelWithDebInfo

work="$root/build/example"
rm -rf "$work"
mkdir -p "$work"
cp "$root"/examples/stack/* "$work"/
cd "$work"
status=0
KOVRINDIR="$root/examples/install" "$root/build/normal/queltpostpro" stack stack_report.rod || status=$?
echo
echo "Exit status: $status"
echo "Report file: $work/stack_report.rod"
