#!/usr/bin/env bash
# cblxml-cobc used as cobc is: one case of options per run, in a fresh
# folder, each program run with no library setting in the environment.
#
#   run-options.sh TOOL CASE
#
#   module      -m for the called program, -x with -I for the caller
#   sources     several sources in one -x command, with -o
#   objects     -c (with -x for the main program), then -x on the objects
#   plain       a source without XML PARSE: --translate prints what
#               cobc -E prints, and the program runs as cobc builds it
#   status      cobc's own error: its exit status and its message, which
#               names the user's file and line
#   translate   --translate prints a source that cobc compiles
# Exits 77 (skipped) when cobc is not installed.
set -u
if [ $# -ne 2 ]; then
  echo "usage: $0 TOOL CASE" >&2
  exit 2
fi
tool=$(realpath "$1") case=$2
here=$(cd "$(dirname "$0")" && pwd)
options=$here/options
if ! command -v cobc >/dev/null 2>&1; then
  echo "cobc not installed: skipped"
  exit 77
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/cblxml-cobc-options.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
cp "$options"/*.cob .

fail() {
  echo "$case: $*"
  exit 1
}
run() {
  env -u COB_PRE_LOAD -u COB_LIBRARY_PATH -u LD_PRELOAD -u LD_LIBRARY_PATH "$@"
}
caller_output='caller: c
caller: done
sub: s
sub: done'

case $case in
  module)
    "$tool" -m sub.cob || fail "-m sub.cob"
    [ -f sub.so ] || fail "no sub.so"
    "$tool" -x -I "$options/copy" caller.cob || fail "-x caller.cob"
    [ "$(run ./caller)" = "$caller_output" ] || fail "caller printed: $(run ./caller 2>&1)"
    ;;
  sources)
    "$tool" -x -I "$options/copy" -o together caller.cob sub.cob || fail "-x -o together"
    [ "$(run ./together)" = "$caller_output" ] || fail "together printed: $(run ./together 2>&1)"
    ;;
  objects)
    "$tool" -c -x -I "$options/copy" caller.cob || fail "-c -x caller.cob"
    "$tool" -c sub.cob || fail "-c sub.cob"
    [ -f caller.o ] && [ -f sub.o ] || fail "no objects: $(ls)"
    "$tool" -x -o linked caller.o sub.o || fail "-x on the objects"
    [ "$(run ./linked)" = "$caller_output" ] || fail "linked printed: $(run ./linked 2>&1)"
    ;;
  plain)
    "$tool" --translate plain.cob >translated || fail "--translate plain.cob"
    cobc -E plain.cob >preprocessed || fail "cobc -E plain.cob"
    cmp -s translated preprocessed || fail "--translate changed a source without XML PARSE"
    "$tool" -x plain.cob || fail "-x plain.cob"
    [ "$(run ./plain)" = "plain: XML-TEXT    " ] || fail "plain printed: $(run ./plain 2>&1)"
    ;;
  status)
    cobc -x broken.cob 2>cobc.log
    cobc_status=$?
    "$tool" -x broken.cob 2>tool.log
    tool_status=$?
    [ $tool_status -eq $cobc_status ] && [ $tool_status -ne 0 ] ||
      fail "exit status $tool_status, cobc's $cobc_status"
    grep -q '^broken.cob:9: error: ' tool.log || fail "no message on broken.cob:9: $(cat tool.log)"
    [ ! -e broken ] || fail "a program was built"
    "$tool" -x no-such-source.cob 2>/dev/null
    tool_status=$?
    cobc -x no-such-source.cob 2>/dev/null
    [ $tool_status -eq $? ] || fail "exit status $tool_status for a missing source"
    ;;
  translate)
    "$tool" -I "$options/copy" --translate caller.cob >translated.cob || fail "--translate caller.cob"
    grep -q 'CBL_XMLPARSE_INTERFACE' translated.cob || fail "no call in the translated source"
    if grep -qi 'XML PARSE' translated.cob; then fail "XML PARSE left in the translated source"; fi
    cobc -fsyntax-only translated.cob || fail "cobc refuses the translated source"
    ;;
  *)
    echo "unknown case $case" >&2
    exit 2
    ;;
esac
echo "$case: ok"
