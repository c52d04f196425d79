#!/usr/bin/env bash
# Chooses the queue inputs of the finished campaigns for the committed regression corpus:
#   fuzz/afl/pick-regression.sh [COUNT]       (COUNT per surface, default 60)
# For each surface with a campaign in build/afl-work, afl-cmin reduces the queue to the inputs that
# keep its coverage; COUNT of them, spread evenly over the campaign's course, replace the queue inputs
# (q*) of fuzz/regression/SURFACE/. Inputs that fail the replay only because they name another output
# file (an option file's -STUDIO_LOG=...) are left out; any other failure is reported for triage.
# The findings themselves (f-* files) are kept as they are.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
count=${1:-60}
binary=$root/build/afl/queltpostpro
# shellcheck source-path=SCRIPTDIR source=base-campaign.sh
source "$root/fuzz/afl/base-campaign.sh"
picked=$(mktemp -d)
trap 'rm -rf "$picked"' EXIT

for surface in "${fuzz_surfaces[@]}"; do
  work=$root/build/afl-work/$surface
  [ -d "$work/out/default/queue" ] || continue
  make_base_campaign "$root" "$work/run" "$surface"
  rm -rf "$work/cmin"
  (cd "$work/run" && env KOVRINDIR="$work/install" QUELT_SUPPRESS_COPYRIGHT=1 AFL_SKIP_CPUFREQ=1 \
    afl-cmin -i "$work/out/default/queue" -o "$work/cmin" -f "$work/run/$fuzz_target" -t 1000 -m 1024 \
    -- "$binary" "${fuzz_arguments[@]}" >"$work/cmin.log" 2>&1)
  mapfile -t inputs < <(find "$work/cmin" -type f -name 'id:*' | sort)
  mkdir -p "$picked/$surface"
  total=${#inputs[@]}
  for ((i = 0; i < count && i < total; i++)); do
    input=${inputs[$((i * total / (count < total ? count : total)))]}
    id=$(basename "$input" | sed 's/^id:\([0-9]*\).*/\1/')
    cp "$input" "$picked/$surface/q$id"
  done
  echo "$surface: $(find "$work/out/default/queue" -maxdepth 1 -type f -name 'id:*' | wc -l) queue inputs," \
    "$total after afl-cmin, $(find "$picked/$surface" -type f | wc -l) picked"
done

# Leave out what names another output file; show every other failure.
report=$(QUELT_REPLAY_CORPUS=$picked bash "$root/scripts/replay-fuzz-corpus.sh" "$root/build/afl-san" || true)
echo "$report" | sed -n 's/^\([a-z0-9]*\/q[0-9]*\): created .*/\1/p' | while read -r name; do rm -f "$picked/$name"; done
echo "$report" | grep -a -v -e ': created ' -e '^    ' | grep -a -v '^replayed' || true

for surface in "${fuzz_surfaces[@]}"; do
  [ -d "$picked/$surface" ] || continue
  mkdir -p "$root/fuzz/regression/$surface"
  find "$root/fuzz/regression/$surface" -type f -name 'q*' -delete
  cp "$picked/$surface"/* "$root/fuzz/regression/$surface/"
done
du -sh "$root/fuzz/regression"
