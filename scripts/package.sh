#!/usr/bin/env bash
# Installs what is missing, builds a release and makes the Debian package; prints its path.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" "$root/build/release" -DCMAKE_BUILD_TYPE=Release
(cd "$root/build/release" && cpack -G DEB >/dev/null)
ls "$root"/build/release/queltpostpro_*.deb
