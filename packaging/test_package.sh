#!/usr/bin/env bash
# Builds the Debian package from the build tree and compares the paths it holds with the expected
# layout, and checks that it declares its dependency on the Qt 6 Core runtime.
# Usage: test_package.sh BUILD_DIR EXPECTED_LAYOUT
set -euo pipefail
build=$1 expected=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch" >"$scratch/cpack.log" 2>&1 \
  || { cat "$scratch/cpack.log"; exit 1; }
package=$(ls "$scratch"/*.deb)
# Paths only (permissions, owners and dates vary); links with their targets.
dpkg-deb -c "$package" | awk '{ path = $6; for (i = 7; i <= NF; ++i) path = path " " $i; print path }' \
  | sort > "$scratch/layout"
if ! diff -u "$expected" "$scratch/layout"; then
  echo "the package layout differs from $expected"; exit 1
fi
depends=$(dpkg-deb -f "$package" Depends)
case "$depends" in
  *libqt6core6*) ;;
  *) echo "the package does not depend on the Qt 6 Core runtime: $depends"; exit 1 ;;
esac
echo "package layout and dependencies: fine"
