#!/usr/bin/env bash
# Runs one whole-program fuzzing campaign with AFL++: fuzz/afl/campaign.sh SURFACE [SECONDS]
# SURFACE is ddt, tdc, mdt, rio, rio2 (run with -COMPARE=STRICT), options (an option file given as
# @opts), coverage (the file of -CIO), or gen-tdc and gen-rio (the TDC and the RIO file of the
# generated campaign, with records, arrays and stub calls); SECONDS (default 3600) bounds the campaign.
# Each campaign has its work directory build/afl-work/SURFACE: run/ holds the base campaign of
# fuzz/afl/base-campaign.sh, in which AFL++ writes each test case over the file of the surface; seeds/
# the seed corpus taken from tests/e2e/, examples/ and fuzz/regression/ for that kind of file; out/
# AFL++'s queue, crashes and hangs; install/ the installation directory KOVRINDIR names.
# Needs fuzz/afl/build.sh first. Run as root, the fuzzer and the program run as the user nobody: an
# option file may name any file to write (-STUDIO_LOG=...), and such a run must not reach beyond the
# world-writable places.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
surface=${1:?usage: campaign.sh SURFACE [SECONDS]}
seconds=${2:-3600}
binary=${AFL_TARGET:-$root/build/afl/queltpostpro}
work=$root/build/afl-work/$surface
# shellcheck source-path=SCRIPTDIR source=base-campaign.sh
source "$root/fuzz/afl/base-campaign.sh"

[ -x "$binary" ] || { echo "missing $binary: run fuzz/afl/build.sh first" >&2; exit 2; }
rm -rf "$work"
mkdir -p "$work/run" "$work/seeds" "$work/install/lib/locale"
make_base_campaign "$root" "$work/run" "$surface" || { echo "unknown surface $surface" >&2; exit 2; }

seeds_of() { # copies every file matching the pattern below tests/e2e and examples as a seed
  find "$root/tests/e2e" "$root/examples" -name "$1" -type f | sort | while read -r file; do
    cp "$file" "$work/seeds/$(echo "${file#"$root"/}" | tr '/' '_')"
  done
}
case $surface in
  ddt | tdc | mdt | rio) seeds_of "*.$surface" ;;
  rio2) seeds_of '*.ri2' ;;
  options) cp "$root"/fuzz/afl/seeds/options/* "$work/seeds/" ;;
  coverage) seeds_of '*.cov'; cp "$root"/fuzz/afl/seeds/coverage/* "$work/seeds/" ;;
  gen-tdc) seeds_of '*.tdc'; cp "$root"/fuzz/afl/base/gen.tdc "$work/seeds/" ;;
  gen-rio) seeds_of '*.rio'; cp "$root"/fuzz/afl/base/gen.rio "$root"/fuzz/afl/base/gen.ri2 "$work/seeds/" ;;
esac
# The regression corpus of the surface seeds the campaign too: what was found once is a start.
if [ -d "$root/fuzz/regression/$surface" ]; then
  find "$root/fuzz/regression/$surface" -type f -exec cp -t "$work/seeds/" {} +
fi
[ -e "$work/run/$fuzz_target" ] || : >"$work/run/$fuzz_target"

as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown -R nobody:nogroup "$work"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
cd "$work/run"
# -t: an endless input (a TDC naming /dev/zero as its DDT) runs until stopped; it is a hang, not a
# finding. -m: an input that makes the run claim gigabytes is one.
exec env AFL_SKIP_CPUFREQ=1 AFL_NO_UI=1 AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1 \
  KOVRINDIR="$work/install" QUELT_SUPPRESS_COPYRIGHT=1 \
  "${as_user[@]}" afl-fuzz -i "$work/seeds" -o "$work/out" -f "$work/run/$fuzz_target" \
  -x "$root/fuzz/afl/quelt.dict" -t 1000 -m 1024 -V "$seconds" -- "$binary" "${fuzz_arguments[@]}"
