#!/usr/bin/env bash
# Compiles a source that cblxml-cobc must refuse (or on which cobc itself
# reports an error) and checks the refusal: exit status 1, the expected
# message in cobc's form on standard error, and nothing built.
#
#   run-refusal.sh TOOL SOURCE MESSAGE [REGISTER]
#
# SOURCE holds the procedure division of a program, after a line of comment;
# the program's first five lines, the same for every case, are put before
# it here (a WORKING-STORAGE item DOC holds a small document), so that the
# line numbers in the messages are those of the whole program.  MESSAGE is
# an extended regular expression for one line of standard error
# (file:line: error: ...).  REGISTER, when given, replaces @REGISTER@ in the
# source first.  The program is compiled under the name of SOURCE.
# Exits 77 (skipped) when cobc is not installed.
set -u

if [ $# -lt 3 ]; then
  echo "usage: $0 TOOL SOURCE MESSAGE [REGISTER]" >&2
  exit 2
fi
tool=$(realpath "$1") source=$(realpath "$2") message=$3 register=${4:-}

if ! command -v cobc >/dev/null 2>&1; then
  echo "cobc not installed: skipped"
  exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/cblxml-cobc-refusal.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/build"
name=$(basename "$source")
{
  printf '%s\n' \
    '       IDENTIFICATION DIVISION.' \
    '       PROGRAM-ID. refused.' \
    '       DATA DIVISION.' \
    '       WORKING-STORAGE SECTION.' \
    '       01  DOC                      PIC X(20) VALUE "<a>x</a>".'
  sed "s/@REGISTER@/$register/" "$source"
} >"$work/$name"
cd "$work/build" || exit 1

"$tool" -x -o "$work/build/program" "../$name" >"$work/output" 2>"$work/errors"
status=$?
failed=0
if [ $status -ne 1 ]; then
  echo "exit status $status, expected 1"
  failed=1
fi
if ! grep -Eq -- "$message" "$work/errors"; then
  echo "no line of standard error matches: $message"
  failed=1
fi
if [ -n "$(ls -A "$work/build")" ]; then
  echo "something was built:"
  ls -l "$work/build"
  failed=1
fi
if [ $failed -ne 0 ]; then
  echo "standard error:"
  cat "$work/errors"
fi
exit $failed
