#!/usr/bin/env bash
# Replays the committed regression corpus fuzz/regression/<surface>/* through a build's program, each
# input a whole run in a scratch directory on the base campaign of fuzz/afl/base-campaign.sh:
#   bash scripts/replay-fuzz-corpus.sh BUILD_DIR      (the sanitizer build, build/sanitize in CI)
# An input passes when the run ends within its time limit with no sanitizer report and no signal, with
# an exit status of 0, 3, 5, 7 or 9, creates no file beside the report (out.rod) and the studio log
# (studio.log), and prints only console lines in the message format: "Kovrin-<letter>-<CODE>," lines,
# the command decoder's "... Command analysis : ..." lines and the lines of its usage text.
set -euo pipefail
export LC_ALL=C
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: replay-fuzz-corpus.sh BUILD_DIR}
binary=$(cd "$build" && pwd)/queltpostpro
corpus=${QUELT_REPLAY_CORPUS:-$root/fuzz/regression} # another corpus of the same layout, for triage
limit=${QUELT_REPLAY_SECONDS:-10}
jobs=${QUELT_REPLAY_JOBS:-$(nproc 2>/dev/null || echo 2)}
# shellcheck source-path=SCRIPTDIR source=../fuzz/afl/base-campaign.sh
source "$root/fuzz/afl/base-campaign.sh"
[ -x "$binary" ] || { echo "missing $binary" >&2; exit 2; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/install/lib/locale" "$scratch/failed"
export KOVRINDIR=$scratch/install QUELT_SUPPRESS_COPYRIGHT=1
# A sanitizer report ends the run with status 86, which no run of the program gives.
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:exitcode=86:allocator_may_return_null=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:exitcode=86

# One base campaign per surface, copied for every input.
for surface in "${fuzz_surfaces[@]}"; do
  mkdir -p "$scratch/base/$surface"
  make_base_campaign "$root" "$scratch/base/$surface" "$surface"
  printf '%s\n' "$fuzz_target" >"$scratch/base/$surface.target"
  printf '%s\n' "${fuzz_arguments[@]}" >"$scratch/base/$surface.arguments"
done

# The decoder's forms, as the program prints them after an unknown option: the head of its message
# lines ("<product> Command analysis : ") and the lines of its usage text.
(cd "$scratch" && "$binary" x y -QUELTNOSUCHOPTION 2>"$scratch/probe" >/dev/null) || true
analysis_head=$(grep -m 1 ' Command analysis : ' "$scratch/probe" | sed 's/ Command analysis : .*/ Command analysis : /')
grep -v -e '^Kovrin-' -e ' Command analysis : ' "$scratch/probe" >"$scratch/usage-lines"
if [ -z "$analysis_head" ] || ! grep -q '^Usage' "$scratch/usage-lines"; then
  echo "the program printed no usage text for an unknown option:" >&2
  cat "$scratch/probe" >&2
  exit 2
fi

# replay_one FILE: runs one input; on failure writes why into $scratch/failed and returns 1.
replay_one() {
  local input=$1
  local surface relative dir status target arguments=() created line why=""
  surface=$(basename "$(dirname "$input")")
  relative=${input#"$corpus"/}
  if [ ! -f "$scratch/base/$surface.target" ]; then
    echo "$relative: no surface $surface" >"$scratch/failed/$(echo "$relative" | tr '/' '_')"
    return 1
  fi
  dir=$(mktemp -d "$scratch/run.XXXXXX")
  cp "$scratch/base/$surface"/* "$dir/"
  target=$(cat "$scratch/base/$surface.target")
  mapfile -t arguments <"$scratch/base/$surface.arguments"
  cp "$input" "$dir/$target"
  ls -A "$dir" | sort >"$dir.before"
  status=0
  (cd "$dir" && ulimit -c 0 && exec timeout -s KILL "$limit" "$binary" "${arguments[@]}") \
    >"$dir.out" 2>"$dir.err" </dev/null || status=$?
  case $status in
    0 | 3 | 5 | 7 | 9) ;;
    86) why="sanitizer report" ;;
    137) why="killed: no end within $limit s" ;;
    *) why="exit status $status" ;;
  esac
  # Also with a status of its own (a leak report): any line of a report fails the format check below,
  # this names it.
  if [ -z "$why" ] && grep -a -q -E '^(==[0-9]+==|SUMMARY: )|^[^K].*: runtime error: ' "$dir.err"; then
    why="sanitizer report"
  fi
  if [ -z "$why" ]; then
    created=$(ls -A "$dir" | sort | comm -13 "$dir.before" - | grep -v -x -e out.rod -e studio.log || true)
    [ -z "$created" ] || why="created $(echo "$created" | tr '\n' ' ')"
  fi
  if [ -z "$why" ]; then
    line=$(awk -v head="$analysis_head" 'NR == FNR { usage[$0] = 1; next }
      /^Kovrin-[A-Z]-[A-Z0-9_]+,/ || index($0, head) == 1 || ($0 in usage) { next }
      { print; exit }' "$scratch/usage-lines" "$dir.out" "$dir.err")
    [ -z "$line" ] || why="console line not in the message format: $line"
  fi
  if [ -n "$why" ]; then
    { echo "$relative: $why"; sed 's/^/    /' "$dir.err" | head -40; } >"$scratch/failed/$(echo "$relative" | tr '/' '_')"
    return 1
  fi
  rm -rf "$dir" "$dir.before" "$dir.out" "$dir.err"
}
export -f replay_one
export scratch corpus binary limit analysis_head

count=$(find "$corpus" -mindepth 2 -type f | wc -l)
started=$SECONDS
find "$corpus" -mindepth 2 -type f -print0 | sort -z | xargs -0 -n 1 -P "$jobs" bash -c 'replay_one "$1" || true' _
failures=$(find "$scratch/failed" -type f | wc -l)
echo "replayed $count inputs of ${corpus#"$root"/} in $((SECONDS - started)) s: $failures failed"
if [ "$failures" -gt 0 ]; then
  cat "$scratch/failed"/*
  exit 1
fi
