#!/usr/bin/env bash
# Times whole runs of queltpostpro on generated campaigns against two yardsticks that only read the
# same inputs: mawk '{print $1}' writing to a file, and wc -l. Run by hand, not in CI:
#
#   bash bench/run-whole-run.sh [-b BUILD_DIR] [-r RUNS] [-f FAILING_PERCENT] [-d] [-w WORK_DIR] SIZE...
#
# SIZE is TESTS,SERVICES,VARIABLES,EXECUTIONS (for example 1000,10,20,10). Per size the campaign is
# generated once (with its RIO2); then RUNS rounds run, alternating, queltpostpro with the default
# options, with -RA=TEST and with -COMPARE=STRICT, and the yardsticks over the inputs of one execution
# (TDC, DDT, MDT, RIO) and of two (the same and the RIO2). The table gives the median wall times, the
# ratios to the yardsticks over the same inputs, the sizes of the inputs and reports and the peak
# resident memory of queltpostpro. -d makes every value of the results distinct instead of drawn from a
# small pool. BUILD_DIR (default build/release) must hold a Release build:
#   bash scripts/build.sh build/release -DCMAKE_BUILD_TYPE=Release
set -euo pipefail

root_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$root_dir/build/release
runs=5
failing=5
distinct=()
work_dir=${TMPDIR:-/tmp}/quelt-whole-run

usage() {
  echo "usage: bash bench/run-whole-run.sh [-b BUILD_DIR] [-r RUNS] [-f FAILING_PERCENT] [-d] [-w WORK_DIR]" \
    "TESTS,SERVICES,VARIABLES,EXECUTIONS..." >&2
  exit 2
}

while getopts "b:r:f:dw:" option; do
  case $option in
    b) build_dir=$(cd "$OPTARG" && pwd) ;;
    r) runs=$OPTARG ;;
    f) failing=$OPTARG ;;
    d) distinct=(-distinct) ;;
    w) work_dir=$OPTARG ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
[ $# -gt 0 ] || usage
[[ $runs =~ ^[1-9][0-9]*$ ]] || usage

program=$build_dir/queltpostpro
generator=$build_dir/campaign_generator
for binary in "$program" "$generator"; do
  [ -x "$binary" ] || { echo "missing $binary: build it first (bash scripts/build.sh $build_dir -DCMAKE_BUILD_TYPE=Release)" >&2; exit 1; }
done

# The yardstick and the memory measurement need mawk and GNU time; install them like
# scripts/install-deps.sh installs the build's packages.
missing=()
command -v mawk >/dev/null || missing+=(mawk)
[ -x /usr/bin/time ] || missing+=(time)
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq </dev/null
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
fi

mkdir -p "$work_dir/installation/lib/locale"
work_dir=$(cd "$work_dir" && pwd)
export KOVRINDIR=$work_dir/installation QUELT_SUPPRESS_COPYRIGHT=1

# Runs one measured command in the campaign directory; appends "seconds peak_kilobytes" to $1. The
# file the command writes ($2, empty for none) is removed first, outside the timing: every run, the
# program's and the yardstick's alike, writes a new file. Truncating the previous run's report
# instead would add the file system's cost of discarding hundreds of megabytes (a third of a second
# here) to the program's time. queltpostpro ends with 3 when a check fails, which every campaign with
# failing checks does; only a fatal (7) or internal (9) end is a failure of the measurement.
measure() {
  local record=$1 output=$2
  shift 2
  [ -z "$output" ] || rm -f "$output"
  local start end status=0
  start=$(date +%s%N)
  /usr/bin/time -f '%M' -o "$work_dir/peak" "$@" >/dev/null 2>"$work_dir/stderr" || status=$?
  end=$(date +%s%N)
  if [ $status -ne 0 ] && [ $status -ne 3 ]; then
    echo "failed with status $status: $*" >&2
    cat "$work_dir/stderr" >&2
    exit 1
  fi
  echo "$(( (end - start) / 1000 )) $(tail -n 1 "$work_dir/peak")" >>"$record"
}

median_seconds() { sort -n "$1" | awk '{ t[NR] = $1 } END { printf "%.3f", (NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2) / 1e6 }'; }
peak_megabytes() { sort -n -k2 "$1" | tail -n 1 | awk '{ printf "%.1f", $2 / 1024 }'; }
megabytes() { du -cb "$@" | tail -n 1 | awk '{ printf "%.1f", $1 / 1048576 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else printf "-" }'; }

for size in "$@"; do
  IFS=, read -r tests services variables executions <<<"$size"
  [[ $size =~ ^[0-9]+,[0-9]+,[0-9]+,[0-9]+$ ]] || usage
  dir=$work_dir/campaign
  rm -rf "$dir" && mkdir -p "$dir"
  "$generator" -tests "$tests" -services "$services" -variables "$variables" -executions "$executions" \
    -failing "$failing" "${distinct[@]}" -rio2 "$dir/campaign"
  cd "$dir"
  one=(campaign.tdc campaign.ddt campaign.mdt campaign.rio)
  two=("${one[@]}" campaign.ri2)
  names=(default test strict mawk_one wc_one mawk_two wc_two)
  for name in "${names[@]}"; do : >"$work_dir/$name.times"; done
  for ((round = 0; round < runs; round++)); do
    measure "$work_dir/default.times" default.rod "$program" campaign default
    measure "$work_dir/mawk_one.times" yardstick.out sh -c 'mawk "{print \$1}" "$@" >yardstick.out' mawk "${one[@]}"
    measure "$work_dir/wc_one.times" "" wc -l "${one[@]}"
    measure "$work_dir/test.times" test.rod "$program" campaign test -RA=TEST
    measure "$work_dir/strict.times" strict.rod "$program" campaign strict -COMPARE=STRICT
    measure "$work_dir/mawk_two.times" yardstick.out sh -c 'mawk "{print \$1}" "$@" >yardstick.out' mawk "${two[@]}"
    measure "$work_dir/wc_two.times" "" wc -l "${two[@]}"
  done
  declare -A median
  for name in "${names[@]}"; do median[$name]=$(median_seconds "$work_dir/$name.times"); done

  printf '\n%s tests, %s services, %s variables, %s executions, %s%% failing%s, %d runs\n' \
    "$tests" "$services" "$variables" "$executions" "$failing" "${distinct:+, distinct values}" "$runs"
  printf 'inputs: one execution %s MB, %s lines; two executions %s MB\n' "$(megabytes "${one[@]}")" \
    "$(cat "${one[@]}" | wc -l)" "$(megabytes "${two[@]}")"
  printf '%-18s %10s %8s %8s %10s %10s\n' run median_s /mawk /wc report_MB peak_MB
  for variant in default:-:one test:-RA=TEST:one strict:-COMPARE=STRICT:two; do
    IFS=: read -r name option inputs <<<"$variant"
    label=$option
    [ "$option" = - ] && label=default
    printf '%-18s %10s %8s %8s %10s %10s\n' "$label" "${median[$name]}" \
      "$(ratio "${median[$name]}" "${median[mawk_$inputs]}")" "$(ratio "${median[$name]}" "${median[wc_$inputs]}")" \
      "$(megabytes "$name.rod")" "$(peak_megabytes "$work_dir/$name.times")"
  done
  for yardstick in mawk_one wc_one mawk_two wc_two; do
    printf '%-18s %10s\n' "$yardstick" "${median[$yardstick]}"
  done
  cd "$root_dir"
done
