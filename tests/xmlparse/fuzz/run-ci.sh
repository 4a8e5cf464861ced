#!/usr/bin/env bash
# The fuzz step of the test command (tools/test.sh), reproducible run for
# run: builds the libFuzzer targets (fuzz preset: clang, AddressSanitizer,
# UndefinedBehaviorSanitizer), runs each over the whole seed corpus and over
# a few generated giant documents, then fuzzes each from a fixed seed for a
# fixed number of runs, so that the same sources give the same inputs and
# the same verdict on every machine.  Checks as well that each leak
# suppression (lsan.supp) is still needed and belongs to Xerces alone.
# Fails on any crash, sanitizer report, leak or input slower than the
# timeout.  Open-ended fuzzing, from a random seed, is run-open.sh.
#
#   FUZZ_SEED       seed of the mutations (default 1)
#   FUZZ_RUNS       inputs run per parse target, the corpus included
#                   (default 30000: about a minute and a half per target here)
#   FUZZ_FILE_RUNS  inputs run by the XML file target, whose every input
#                   loads, writes and loads again (default 10000: about a
#                   minute and a half here)
#   FUZZ_BUILD_DIR  build directory (default: the fuzz preset's build/fuzz)
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/fuzz-common.sh"
if [[ "$source_dir" == *,* ]]; then
  echo "run-ci.sh: the seed list cannot name files under a path with a comma: $source_dir" >&2
  exit 2
fi
seed=${FUZZ_SEED:-1}
runs=${FUZZ_RUNS:-30000}
file_runs=${FUZZ_FILE_RUNS:-10000}
targets=(xmlparse_events_fuzzer tree_parse_fuzzer xml_file_fuzzer)
# A corpus folder without files (found.tar.gz holds none for every target)
# lists nothing rather than its pattern.
shopt -s nullglob

build_fuzz_targets "${targets[@]}" xerces_alone

# With a fixed seed, what is left of chance in a run is where blocks land:
# the coverage of a few branches follows the addresses, and so would the
# inputs kept.  The fuzzers run with address-space randomisation off, when
# the machine lets setarch turn it off, so that the same sources give the
# same run.
fixed_layout=()
layout="address-space randomisation on (setarch -R is not allowed here)"
if setarch "$(uname -m)" -R true 2>/dev/null; then
  fixed_layout=(setarch "$(uname -m)" -R)
  layout="fixed address-space layout"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Giant documents, too big to keep in the repository: a million levels of
# nesting, a 4 MB attribute value and a 4 MB text.
mkdir -p "$work/giant"
repeat() {  # repeat TEXT COUNT: TEXT written COUNT times
  (set +o pipefail; yes "$1" | tr -d '\n' | head -c $(( ${#1} * $2 )))
}
{
  repeat '<a>' 1000000 >"$work/giant/deep_million_unclosed"
  cat "$work/giant/deep_million_unclosed" >"$work/giant/deep_million"
  repeat '</a>' 1000000 >>"$work/giant/deep_million"
  { printf '<a v="'; repeat y $((4 << 20)); printf '"/>'; } >"$work/giant/huge_attribute"
  { printf '<a>'; repeat x $((4 << 20)); printf '</a>'; } >"$work/giant/long_text"
}
for name in deep_million deep_million_unclosed huge_attribute long_text; do
  mv "$work/giant/$name" "$work/giant/tree_$name"
  { printf '\000'; cat "$work/giant/tree_$name"; } >"$work/giant/events_$name"
  { printf '\001'; iconv -f ASCII -t UTF-16LE "$work/giant/tree_$name"; } >"$work/giant/national_$name"
done

# Inputs that earlier fuzzing found interesting (minimised, up to 2 KB
# each), kept compressed: corpus/found.tar.gz holds events/ and tree/; the
# XML file target keeps its findings in corpus/xmlfile itself.
mkdir -p "$work/found"
tar -xzf "$fuzz_dir/corpus/found.tar.gz" -C "$work/found"

run_target() {
  local target=$1 corpus=$2 target_runs=$3
  shift 3
  local binary="$build_dir/tests/xmlparse/fuzz/$target"
  echo "== $target: seed corpus"
  # Each file given by name is run once, whole, whatever its size.
  "${fixed_layout[@]}" "$binary" -timeout=60 -rss_limit_mb=4096 "$fuzz_dir/corpus/$corpus"/* \
    "$work/found/$corpus"/* "$@"
  echo "== $target: fuzzing, seed $seed, $target_runs runs, $layout"
  # The fuzzer starts from an empty folder and takes the seed inputs from a
  # list in a fixed order: a folder would hand over its files in an order
  # of the file system's choosing.  -reload=0: no rereading of that folder
  # every second, which would make the inputs kept depend on the clock.
  mkdir -p "$work/$target"
  local seeds="$work/$target.seeds"
  printf '%s\n' "$fuzz_dir/corpus/$corpus"/* "$work/found/$corpus"/* | LC_ALL=C sort |
    paste -sd, - >"$seeds"
  "${fixed_layout[@]}" "$binary" -seed="$seed" -runs="$target_runs" -seed_inputs=@"$seeds" -reload=0 \
    -max_len=65536 -timeout=10 -rss_limit_mb=2048 -dict="$fuzz_dir/xml.dict" \
    -artifact_prefix="$work/" -print_final_stats=1 "$work/$target"
}

# Each suppressed leak, reproduced with Xerces alone and no suppressions:
# corpus/xerces-leaks/NAME must leak in the Xerces frame NAME, and every
# suppression must have its document there.
check_suppressions() {
  local frame document report problems=0
  echo "== suppressed leaks: reproduced with Xerces alone"
  for frame in $(sed -n 's/^leak:.*::\([A-Za-z_]*\)$/\1/p' "$fuzz_dir/lsan.supp"); do
    document="$fuzz_dir/corpus/xerces-leaks/$frame"
    if [[ ! -f "$document" ]]; then
      echo "lsan.supp: $frame has no reproduction (corpus/xerces-leaks/$frame)" >&2
      problems=1
      continue
    fi
    report=$(LSAN_OPTIONS= "$build_dir/tests/xmlparse/fuzz/xerces_alone" "$document" 2>&1) &&
      { echo "$frame: Xerces alone no longer leaks; drop the suppression" >&2; problems=1; continue; }
    if grep -q "in xercesc_3_2::.*::$frame(" <<<"$report"; then
      echo "$frame: leaks in Xerces alone ($(grep -m1 '^SUMMARY' <<<"$report"))"
    else
      echo "$frame: Xerces alone fails otherwise:" >&2
      tail -n 30 <<<"$report" >&2
      problems=1
    fi
  done
  return $problems
}

status=0
check_suppressions || status=1
run_target xmlparse_events_fuzzer events "$runs" "$work/giant"/events_* "$work/giant"/national_* ||
  status=1
run_target tree_parse_fuzzer tree "$runs" "$work/giant"/tree_* || status=1
run_target xml_file_fuzzer xmlfile "$file_runs" || status=1
if [[ $status -ne 0 ]]; then
  echo "fuzzing found a problem; the reproducer is printed above" >&2
  for artifact in "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*; do
    [[ -e "$artifact" ]] && mkdir -p "$build_dir/fuzz-findings" && cp "$artifact" "$build_dir/fuzz-findings/" && echo "saved $build_dir/fuzz-findings/$(basename "$artifact")" >&2
  done
fi
exit $status
