#!/usr/bin/env bash
# Fails when a product source includes a header of a subsystem above its own. The subsystems are
# layered, top to bottom:
#     convert -> driver -> writer -> results -> types -> files -> diagnostics
# The report conversions (convert) sit above them all: nothing includes them.
# A file may include headers of its own folder and of the folders below it. Tests (*_test.cpp and
# *_test_support.h) may include whatever they exercise. The exceptions are listed below, one
# "file include" pair a line; CONTRIBUTING.md says why each exists.
set -euo pipefail
# The tree to check: the project by default; the tests hand it a small tree of their own.
cd "${1:-$(dirname "$0")/..}"

rank() {
  case "$1" in
    diagnostics) echo 0 ;; files) echo 1 ;; types) echo 2 ;;
    results) echo 3 ;; writer) echo 4 ;; driver) echo 5 ;; convert) echo 6 ;; *) echo -1 ;;
  esac
}

allowed_exception() {
  case "$1 $2" in
    "results/report_driver.cpp writer/"*) return 0 ;;      # the per-test driver calls the report images
    "results/report_body"*".cpp writer/fcov.h") return 0 ;; # the TDC body asks the coverage file
  esac
  return 1
}

failures=0
for dir in convert driver diagnostics files results types writer; do
  own=$(rank "$dir")
  for file in "$dir"/*.h "$dir"/*.cpp "$dir"/*.l "$dir"/*.y; do
    [ -e "$file" ] || continue
    case "$file" in *_test.cpp | *_test_support.h) continue ;; esac
    while IFS= read -r included; do
      target=${included%%/*}
      theirs=$(rank "$target")
      [ "$theirs" -ge 0 ] || continue
      if [ "$theirs" -gt "$own" ] && ! allowed_exception "$file" "$included"; then
        echo "layering: $file includes $included ($target is above $dir)"
        failures=$((failures + 1))
      fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
  done
done
if [ "$failures" -gt 0 ]; then
  echo "layering: $failures include(s) against the direction convert -> driver -> writer -> results -> types -> files -> diagnostics"
  exit 1
fi
echo "layering: every include follows convert -> driver -> writer -> results -> types -> files -> diagnostics"
