#!/usr/bin/env bash
# Runs every test of cblxml, the way CI does:
#
#   bash tools/test.sh
#
# 1. installs the Debian packages that are missing (tools/install-deps.sh);
# 2. configures, builds and runs the whole test suite for each preset:
#    default (native 64-bit, with the memcheck runs registered), sanitize
#    (AddressSanitizer and UndefinedBehaviorSanitizer: any report fails the
#    run) and m32 (the 32-bit build);
# 3. runs the libFuzzer targets over their corpus, then fuzzes each from a
#    fixed seed for a fixed number of runs (tests/xmlparse/fuzz/run-ci.sh,
#    FUZZ_SEED and FUZZ_RUNS), so that a run's verdict depends only on the
#    sources;
# 4. runs the memcheck tests (ctest label "valgrind") of the default build;
# 5. as root only (as CI runs it): makes the Debian package, installs it with
#    apt-get, builds and runs programs against the installed copy and
#    removes the package again (tests/install/package_test.sh).
#
# Stops at the first failure and exits non-zero; prints the summary of every
# test run.  Build folders are build/<preset>, or CBLXML_BUILD_ROOT/<preset>
# when that is set.  Each step reuses what an earlier run built.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_root=${CBLXML_BUILD_ROOT:-$root/build}
jobs=$(nproc)
started=$SECONDS

step() { printf '\n== %s\n' "$*"; }
fail() {
  printf '\ntest.sh: FAILED: %s\n' "$*" >&2
  exit 1
}
# Runs a command with its output in log; on failure shows the end of the log.
logged() {
  local log=$1
  shift
  if ! "$@" >"$log" 2>&1; then
    tail -n 60 "$log" >&2
    return 1
  fi
}
# Runs ctest in a build folder; prints its summary, or the failures in full.
run_ctest() {
  local build_dir=$1 label=$2
  shift 2
  local log="$build_dir/ctest-$label.log"
  if ctest --test-dir "$build_dir" -j "$jobs" --output-on-failure --timeout 3000 "$@" \
      >"$log" 2>&1; then
    grep -E '^(100% tests passed|[0-9]+% tests passed|Total Test time)' "$log" || true
    return 0
  fi
  # The failing tests' own output, then ctest's list of them.
  grep -vE '^ *(Start +[0-9]+:|[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed +[0-9.]+ sec$)' "$log" |
    tail -n 200 >&2
  return 1
}

# Configures and builds one preset into build_root/preset; extra arguments
# go to the configure step.
build_preset() {
  local preset=$1
  shift
  local build_dir="$build_root/$preset"
  mkdir -p "$build_dir"
  step "$preset: configure and build ($jobs jobs)"
  logged "$build_dir/configure.log" cmake --preset "$preset" -S "$root" -B "$build_dir" "$@" ||
    fail "$preset: configure (log: $build_dir/configure.log)"
  logged "$build_dir/build.log" cmake --build "$build_dir" -j "$jobs" ||
    fail "$preset: build (log: $build_dir/build.log)"
}

step "Packages"
bash "$root/tools/install-deps.sh" || fail "installing packages"

build_preset default -DCBLXML_VALGRIND=ON
step "default: tests"
run_ctest "$build_root/default" all -LE valgrind || fail "default: tests"

build_preset sanitize
step "sanitize: tests"
(
  # Any report ends the test process with an error; leaks are reports too.
  export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1
  export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1
  run_ctest "$build_root/sanitize" all
) || fail "sanitize: tests"

build_preset m32
step "m32: tests"
run_ctest "$build_root/m32" all || fail "m32: tests"

fuzz_script="$root/tests/xmlparse/fuzz/run-ci.sh"
if [ -f "$fuzz_script" ]; then
  step "fuzz: corpus and reproducible fuzzing"
  mkdir -p "$build_root/fuzz"
  FUZZ_BUILD_DIR="$build_root/fuzz" logged "$build_root/fuzz/run-ci.log" bash "$fuzz_script" ||
    fail "fuzz (log: $build_root/fuzz/run-ci.log)"
  grep -E '^== ' "$build_root/fuzz/run-ci.log" || true
else
  step "fuzz: skipped ($fuzz_script is not there)"
fi

memcheck_count=$(ctest --test-dir "$build_root/default" -N -L valgrind |
  sed -n 's/^Total Tests: \([0-9]*\)$/\1/p')
if [ "${memcheck_count:-0}" -gt 0 ]; then
  step "memcheck: $memcheck_count test(s) under valgrind"
  run_ctest "$build_root/default" valgrind -L valgrind || fail "memcheck"
else
  step "memcheck: skipped (no test has the label valgrind)"
fi

if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1; then
  step "package: the Debian package installed with apt-get, programs built against it"
  mkdir -p "$build_root"
  logged "$build_root/package-test.log" bash "$root/tests/install/package_test.sh" "$root" \
    "$build_root/package" || fail "package (log: $build_root/package-test.log)"
  grep '^ok: ' "$build_root/package-test.log" || true
else
  step "package: skipped (installing a package needs root)"
fi

step "All tests passed in $(((SECONDS - started) / 60)) min $(((SECONDS - started) % 60)) s"
