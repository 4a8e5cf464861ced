#!/usr/bin/env bash
# The Debian package, as a user installs it: tools/package-deb.sh makes
# cblxml_<version>_<arch>.deb, `apt-get install ./cblxml_*.deb` installs
# it (its dependencies are those the build needed, so nothing is fetched),
# and programs are built and run against the installed copy with no path
# given to the compiler, the linker or the program:
#   - the package's metadata: its dependencies and the soname in its shlibs;
#   - the installed tools answer --help;
#   - a GnuCOBOL program on the CALL loop, its copybooks from pkg-config's
#     copybookdir, linked with -lcblxml, loads the installed library;
#   - an XML PARSE statement compiled with the installed cblxml-cobc.
# The package is removed again at the end, whatever happened, so that a
# second run starts from the same state.  Needs root (apt-get); tools/test.sh
# runs it only then.
#
#   package_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 SOURCE_DIR BUILD_DIR" >&2
  exit 2
fi
source_dir=$(realpath "$1") build_dir=$2
consumer=$source_dir/tests/install/consumer
export DEBIAN_FRONTEND=noninteractive

fail() {
  echo "FAILED: $*" >&2
  exit 1
}
[ "$(id -u)" -eq 0 ] || fail "the package test needs root (apt-get install)"
# One run at a time on a machine: another run's removal would pull the
# package from under this one.
exec 9>/var/lock/cblxml-package-test.lock
flock 9
apt_options=(-y -o DPkg::Lock::Timeout=300)

work=$(mktemp -d "${TMPDIR:-/tmp}/cblxml-package.XXXXXX")
remove_package() {
  apt-get remove --purge "${apt_options[@]}" cblxml >"$work/remove.log" 2>&1 ||
    { cat "$work/remove.log" >&2; echo "FAILED: apt-get remove cblxml" >&2; }
  rm -rf "$work"
}

# A copy left by an earlier run that stopped half way goes first.
if dpkg-query -W -f='${Status}' cblxml 2>/dev/null | grep -q "install ok installed"; then
  apt-get remove --purge "${apt_options[@]}" cblxml >/dev/null 2>&1 || fail "removing the cblxml installed before"
fi

package=$(bash "$source_dir/tools/package-deb.sh" "$build_dir" | tail -n 1)
[ -f "$package" ] || fail "tools/package-deb.sh made no package"
depends=$(dpkg-deb -f "$package" Depends)
for dependency in libxerces-c3.2 libcurl4; do
  grep -qw "$dependency" <<<"$depends" || fail "the package does not depend on $dependency: $depends"
done
dpkg-deb -e "$package" "$work/control"
grep -qx "libcblxml 0 cblxml (>= [0-9.]*)" "$work/control/shlibs" ||
  fail "shlibs: $(cat "$work/control/shlibs")"

trap remove_package EXIT
apt-get install "${apt_options[@]}" "$(realpath "$package")" </dev/null >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "apt-get install $package"; }
echo "ok: apt-get install $(basename "$package")"

ldconfig -p | grep -q "libcblxml\.so\.0 " || fail "ldconfig does not know libcblxml.so.0"
for tool in cblxml-describe xmlparse-events cblxml-cobc; do
  command -v "$tool" >/dev/null || fail "$tool is not on the PATH"
  help=$("$tool" --help 2>&1) || fail "$tool --help: exit status $?"
  grep -q "^usage: $tool" <<<"$help" || fail "$tool --help shows no usage"
done
echo "ok: installed tools"

# Runs a program with nothing in the environment that could point it at
# another copy of the library, and compares what it prints.
run_program() {
  local what=$1 program=$2 expected=$3
  local status=0
  env -u LD_LIBRARY_PATH -u LD_PRELOAD -u COB_PRE_LOAD -u COB_LIBRARY_PATH \
    -u CBLXML_PROGRAM_CHARSET "$program" >"$program.out" 2>"$program.err" || status=$?
  [ "$status" -eq 0 ] || { cat "$program.err" >&2; fail "$what: exit status $status"; }
  diff -u "$expected" "$program.out" >&2 || fail "$what printed other lines than $expected"
  local loaded
  loaded=$(env -u LD_LIBRARY_PATH ldd "$program" | awk '$1 == "libcblxml.so.0" { print $3 }')
  case $loaded in
    /usr/lib/*/libcblxml.so.0 | /lib/*/libcblxml.so.0) ;;
    *) fail "$what loads '$loaded', not the installed library" ;;
  esac
  echo "ok: $what"
}

# The CALL loop: the installed copybooks, the program's own event printer.
mkdir "$work/loop"
cp "$consumer/parse-order.cob" "$source_dir/examples/xmlparse-show-event.cpy" \
  "$source_dir/examples/xmlparse-show-event-data.cpy" "$work/loop/"
(cd "$work/loop" &&
  cobc -x -fstatic-call -I . -I "$(pkg-config --variable=copybookdir cblxml)" \
    parse-order.cob -lcblxml >compile.log 2>&1) ||
  { cat "$work/loop/compile.log" >&2; fail "cobc on parse-order.cob"; }
run_program "COBOL program on the CALL loop" "$work/loop/parse-order" "$consumer/parse-order.expected"

# The XML PARSE statement through the installed cblxml-cobc.
mkdir "$work/statement"
cp "$consumer/count-elements.cob" "$work/statement/"
(cd "$work/statement" && cblxml-cobc -x count-elements.cob >compile.log 2>&1) ||
  { cat "$work/statement/compile.log" >&2; fail "cblxml-cobc on count-elements.cob"; }
run_program "XML PARSE statement compiled with cblxml-cobc" "$work/statement/count-elements" \
  "$consumer/count-elements.expected"
