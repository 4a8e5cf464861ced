#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz preset: clang, AddressSanitizer,
# UndefinedBehaviorSanitizer), runs each over the whole seed corpus and over
# a few generated giant documents, then fuzzes each for a bounded time.
# Fails on any crash, sanitizer report, leak or input slower than the
# timeout.
#
#   FUZZ_SECONDS    seconds of fuzzing per target (default 90)
#   FUZZ_BUILD_DIR  build directory (default: the fuzz preset's build/fuzz)
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/../../.." && pwd)
fuzz_dir="$source_dir/tests/xmlparse/fuzz"
seconds=${FUZZ_SECONDS:-90}
build_dir=${FUZZ_BUILD_DIR:-$source_dir/build/fuzz}
targets=(xmlparse_events_fuzzer tree_parse_fuzzer)

if [[ "$build_dir" == "$source_dir/build/fuzz" ]]; then
  cmake --preset fuzz -S "$source_dir" >/dev/null
else
  cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCBLXML_SANITIZE=ON -DCBLXML_FUZZ=ON -DCBLXML_BENCH=OFF >/dev/null
fi
cmake --build "$build_dir" --target "${targets[@]}"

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
# each), kept compressed: corpus/found.tar.gz holds events/ and tree/.
mkdir -p "$work/found"
tar -xzf "$fuzz_dir/corpus/found.tar.gz" -C "$work/found"

# Full stacks on every allocation, so that the leak suppressions (leaks
# inside the parser library alone) can match.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:fast_unwind_on_malloc=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$fuzz_dir/lsan.supp}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

run_target() {
  local target=$1 corpus=$2
  shift 2
  local binary="$build_dir/tests/xmlparse/fuzz/$target"
  echo "== $target: seed corpus"
  # Each file given by name is run once, whole, whatever its size.
  "$binary" -timeout=60 -rss_limit_mb=4096 "$fuzz_dir/corpus/$corpus"/* \
    "$work/found/$corpus"/* "$@"
  echo "== $target: fuzzing for $seconds s"
  mkdir -p "$work/$target"
  cp "$fuzz_dir/corpus/$corpus"/* "$work/found/$corpus"/* "$work/$target/"
  "$binary" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    -dict="$fuzz_dir/xml.dict" \
    -artifact_prefix="$work/" -print_final_stats=1 "$work/$target"
}

status=0
run_target xmlparse_events_fuzzer events "$work/giant"/events_* "$work/giant"/national_* || status=1
run_target tree_parse_fuzzer tree "$work/giant"/tree_* || status=1
if [[ $status -ne 0 ]]; then
  echo "fuzzing found a problem; the reproducer is printed above" >&2
  for artifact in "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*; do
    [[ -e "$artifact" ]] && mkdir -p "$build_dir/fuzz-findings" && cp "$artifact" "$build_dir/fuzz-findings/" && echo "saved $build_dir/fuzz-findings/$(basename "$artifact")" >&2
  done
fi
exit $status
