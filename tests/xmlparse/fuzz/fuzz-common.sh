# Sourced by run-ci.sh and run-open.sh: the folders of a fuzz run, the build
# of its targets and the sanitizer settings every fuzz run uses.
#
#   FUZZ_BUILD_DIR  build directory (default: the fuzz preset's build/fuzz)

source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)
fuzz_dir="$source_dir/tests/xmlparse/fuzz"
build_dir=${FUZZ_BUILD_DIR:-$source_dir/build/fuzz}

# Configures the fuzz build (clang, AddressSanitizer,
# UndefinedBehaviorSanitizer) and builds the targets named.
build_fuzz_targets() {
  if [[ "$build_dir" == "$source_dir/build/fuzz" ]]; then
    cmake --preset fuzz -S "$source_dir" >/dev/null
  else
    cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_C_COMPILER=clang \
      -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCBLXML_SANITIZE=ON -DCBLXML_FUZZ=ON -DCBLXML_BENCH=OFF >/dev/null
  fi
  cmake --build "$build_dir" --target "$@"
}

# Full stacks on every allocation, so that the leak suppressions (leaks
# inside the parser library alone) can match.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:fast_unwind_on_malloc=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$fuzz_dir/lsan.supp}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
