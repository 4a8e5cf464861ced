#!/usr/bin/env bash
# Open-ended fuzzing, outside the test command: fuzzes one target from a
# random seed (or FUZZ_SEED) until stopped (Ctrl-C) or for FUZZ_SECONDS,
# with the leak suppressions of lsan.supp.  Its corpus lives on between runs
# in the build folder, seeded with the committed corpus; a finding is saved
# there too, and the command to reproduce it is printed.  Unlike run-ci.sh
# its verdict depends on the seed and the time given: add a finding to
# corpus/ (minimised, with -minimize_crash=1) so that the CI run covers it.
#
#   bash tests/xmlparse/fuzz/run-open.sh [xmlparse_events_fuzzer|tree_parse_fuzzer|xml_file_fuzzer] [LIBFUZZER-OPTION...]
#
#   FUZZ_SECONDS    stop after this many seconds (default: never)
#   FUZZ_SEED       seed of the mutations (default: libFuzzer picks one)
#   FUZZ_JOBS       parallel fuzzing processes (default 1)
#   FUZZ_BUILD_DIR  build directory (default: the fuzz preset's build/fuzz)
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/fuzz-common.sh"
target=${1:-xmlparse_events_fuzzer}
[[ $# -gt 0 ]] && shift
case "$target" in
  xmlparse_events_fuzzer) corpus=events ;;
  tree_parse_fuzzer) corpus=tree ;;
  xml_file_fuzzer) corpus=xmlfile ;;
  *) echo "run-open.sh: unknown target $target" >&2; exit 2 ;;
esac

build_fuzz_targets "$target"

work="$build_dir/fuzz-open/$target"
findings="$build_dir/fuzz-findings"
mkdir -p "$work/corpus" "$findings"
cp -n "$fuzz_dir/corpus/$corpus"/* "$work/corpus/"
if tar -tzf "$fuzz_dir/corpus/found.tar.gz" "$corpus" >/dev/null 2>&1; then
  tar -xzf "$fuzz_dir/corpus/found.tar.gz" -C "$work" "$corpus"
  cp -n "$work/$corpus"/* "$work/corpus/"
  rm -rf "${work:?}/$corpus"
fi

options=(-max_len=65536 -timeout=10 -rss_limit_mb=2048 -dict="$fuzz_dir/xml.dict"
         -artifact_prefix="$findings/" -print_final_stats=1)
[[ -n "${FUZZ_SECONDS:-}" ]] && options+=(-max_total_time="$FUZZ_SECONDS")
[[ -n "${FUZZ_SEED:-}" ]] && options+=(-seed="$FUZZ_SEED")
[[ "${FUZZ_JOBS:-1}" -gt 1 ]] && options+=(-fork="$FUZZ_JOBS" -ignore_crashes=0)

binary="$build_dir/tests/xmlparse/fuzz/$target"
echo "== $target: open-ended fuzzing (corpus $work/corpus, findings $findings)"
status=0
"$binary" "${options[@]}" "$@" "$work/corpus" || status=$?
if [[ $status -ne 0 ]]; then
  echo "run-open.sh: a finding is in $findings; reproduce it with" >&2
  echo "  ASAN_OPTIONS=$ASAN_OPTIONS LSAN_OPTIONS=$LSAN_OPTIONS $binary $findings/<file>" >&2
fi
exit $status
