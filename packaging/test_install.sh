#!/usr/bin/env bash
# Installs the build into a scratch prefix, runs the installed program on the bundled example with
# KOVRINDIR naming that prefix, compares the report with the golden copy, and checks that both manual
# pages render without a warning.
# Usage: test_install.sh BUILD_DIR GOLDEN_REPORT
set -euo pipefail
build=$1 golden=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null

for expected in bin/queltpostpro bin/queltreport lib/locale share/man/man1/queltpostpro.1 \
    share/man/man1/queltreport.1 share/doc/queltpostpro/README.md share/doc/queltpostpro/examples/stack/stack.tdc; do
  [ -e "$scratch/prefix/$expected" ] || { echo "missing from the installation: $expected"; exit 1; }
done

mkdir "$scratch/run"
cp "$scratch/prefix/share/doc/queltpostpro/examples/stack/"* "$scratch/run/"
status=0
(cd "$scratch/run" && env -i PATH=/usr/bin:/bin KOVRINDIR="$scratch/prefix" QUELT_SUPPRESS_COPYRIGHT=1 \
  "$scratch/prefix/bin/queltpostpro" stack stack_report.rod >/dev/null 2>&1) || status=$?
# The example holds incorrect tests: the run ends with the warning that says so.
if [ "$status" -ne 3 ]; then
  echo "the installed program ended with status $status, not 3"; exit 1
fi
if ! cmp -s "$golden" "$scratch/run/stack_report.rod"; then
  echo "the installed program's report differs from $golden:"
  diff "$golden" "$scratch/run/stack_report.rod" || true
  exit 1
fi

for page in queltpostpro queltreport; do
  warnings=$(MANWIDTH=80 man -l "$scratch/prefix/share/man/man1/$page.1" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    echo "man -l $page.1 warns:"; echo "$warnings"; exit 1
  fi
done
echo "installation, example run and manual pages: fine"
