#!/usr/bin/env bash
# Rewrites the golden reports of tests/campaign_e2e_test.cpp (tests/e2e/campaign/*.rod) from a build:
#   bash bench/regenerate-campaign-golden.sh build/dev
# Only for a change of the report that is intended: review the difference before committing it. The
# campaign's arguments are those of the test's golden_campaign.
set -euo pipefail
root_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(cd "${1:?usage: bash bench/regenerate-campaign-golden.sh BUILD_DIR}" && pwd)
golden_dir=$root_dir/tests/e2e/campaign
work_dir=$(mktemp -d)
trap 'rm -rf "$work_dir"' EXIT
mkdir -p "$work_dir/installation/lib/locale"
cd "$work_dir"
"$build_dir/campaign_generator" -tests 4 -services 2 -variables 10 -executions 2 -failing 6 -rio2 campaign
for variant in default: test:-RA=TEST strict:-COMPARE=STRICT; do
  name=${variant%%:*}
  option=${variant#*:}
  status=0
  env -i PATH=/usr/bin:/bin KOVRINDIR="$work_dir/installation" "$build_dir/queltpostpro" campaign report \
    ${option:+"$option"} >/dev/null 2>&1 || status=$?
  [ $status -eq 3 ] || { echo "queltpostpro ended with $status for '$option'" >&2; exit 1; }
  cp report.rod "$golden_dir/$name.rod"
done
echo "rewrote $golden_dir/{default,test,strict}.rod"
