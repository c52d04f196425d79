# shellcheck shell=bash disable=SC2034 # the variables are the ones its users read
# The base campaign of the whole-program fuzzing, sourced by fuzz/afl/campaign.sh and
# scripts/replay-fuzz-corpus.sh so that a campaign and the replay of its findings run alike.

# The surfaces, one campaign each.
fuzz_surfaces=(ddt tdc mdt rio rio2 options coverage gen-tdc gen-rio)

# make_base_campaign ROOT DIR SURFACE: fills DIR with small valid campaigns: the stack example (root
# "stack", with stubs), the coverage fixture (root "run"), a generated campaign (root "gen", from
# fuzz/afl/base/: records, an array, a float, an enumeration, repeats, stub calls, a RIO2 file) and
# the type and stub files the other fixtures' TDC files name, so that seeds taken from them find them. Sets `fuzz_target`, the
# name of the file in DIR each input replaces, and `fuzz_arguments`, the program's arguments. Returns 1
# for an unknown surface.
make_base_campaign() {
  local root=$1 dir=$2 surface=$3
  local e2e=$root/tests/e2e name
  cp "$root"/examples/stack/stack.* "$root"/fuzz/afl/base/gen.* "$dir/"
  for name in run.tdc run.rio run.cov types.ddt; do cp "$e2e/test-coverage/$name" "$dir/"; done
  cp "$e2e/test-compare-more-blocks/run.ri2" "$dir/"
  for name in full.ddt full.mdt signed.ddt other-key.mdt; do cp "$e2e/header/$name" "$dir/"; done
  case $surface in
    ddt) fuzz_target=stack.ddt; fuzz_arguments=(stack out -RA=TEST) ;;
    tdc) fuzz_target=run.tdc; fuzz_arguments=(run out -CIO=run.cov) ;;
    mdt) fuzz_target=stack.mdt; fuzz_arguments=(stack out) ;;
    rio) fuzz_target=stack.rio; fuzz_arguments=(stack out -RA=TEST) ;;
    rio2)
      # The RIO2 file is compared with the RIO file of the fixture its seeds come from.
      for name in run.tdc run.rio types.ddt; do cp "$e2e/test-compare-more-blocks/$name" "$dir/"; done
      fuzz_target=run.ri2; fuzz_arguments=(run out -COMPARE=STRICT) ;;
    options) fuzz_target=opts; fuzz_arguments=(stack out @opts) ;;
    coverage) fuzz_target=run.cov; fuzz_arguments=(run out -CIO=run.cov) ;;
    gen-tdc) fuzz_target=gen.tdc; fuzz_arguments=(gen out -VA=COMBINED -COMPARE) ;;
    gen-rio) fuzz_target=gen.rio; fuzz_arguments=(gen out -RA=TEST -COMPARE=STRICT) ;;
    *) return 1 ;;
  esac
}
