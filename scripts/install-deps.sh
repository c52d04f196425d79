#!/usr/bin/env bash
# Installs, from Debian's package registry, whatever the build and the tests need and is still missing.
set -euo pipefail

packages=(cmake make g++ qt6-base-dev qt6-l10n-tools flex bison libgtest-dev libgmock-dev libbenchmark-dev
  go-md2man man-db dpkg-dev file clang-format libxml2-utils chromium)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq </dev/null
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
fi
