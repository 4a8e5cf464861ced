#!/usr/bin/env bash
# Compiles a program written for IBM's XML PARSE with cblxml-cobc, runs it
# from a fresh folder with no library setting in the environment, and
# compares what it prints and its exit status with the expected ones.  Given
# the same program written by hand on the CALL loop, compiled with plain
# cobc, it runs that one with the same arguments too and compares the two
# outputs byte for byte.
#
#   run-program.sh TOOL LIBRARY_DIR COPY_DIR PROGRAM EXPECTED STATUS
#                  BY_HAND OPTIONS [ARGUMENT...]
#
# BY_HAND is the hand-written program, "none", or PROGRAM.cob:EXTRA, EXTRA
# being one more argument for it.  OPTIONS are cblxml-cobc options
# (comma separated, "none" for none).  Warnings from the compiler fail the
# test: the translated programs compile clean.  Exits 77 (skipped) when cobc
# is not installed.
set -u

if [ $# -lt 8 ]; then
  echo "usage: $0 TOOL LIBRARY_DIR COPY_DIR PROGRAM EXPECTED STATUS BY_HAND OPTIONS [ARGUMENT...]" >&2
  exit 2
fi
tool=$(realpath "$1") library_dir=$(realpath "$2") copy_dir=$(realpath "$3")
program=$(realpath "$4") expected=$(realpath "$5") expected_status=$6
by_hand=$7 options=$8
shift 8
arguments=("$@")

if ! command -v cobc >/dev/null 2>&1; then
  echo "cobc not installed: skipped"
  exit 77
fi

here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/cblxml-cobc-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

extra_options=()
if [ "$options" != none ]; then
  IFS=, read -r -a extra_options <<<"$options"
fi
copy_options=(-I "$here/programs" -I "$copy_dir")

clean_environment=(env -u COB_PRE_LOAD -u COB_LIBRARY_PATH -u LD_PRELOAD -u LD_LIBRARY_PATH)

if ! "$tool" -x -Wall -Wno-unfinished "${extra_options[@]}" "${copy_options[@]}" \
    -o "$work/program" "$program" 2>"$work/compile.log"; then
  echo "cblxml-cobc failed on $program:"
  cat "$work/compile.log"
  exit 1
fi
if [ -s "$work/compile.log" ]; then
  echo "cblxml-cobc warned on $program:"
  cat "$work/compile.log"
  exit 1
fi

"${clean_environment[@]}" ./program "${arguments[@]}" >"$work/actual" 2>"$work/errors"
status=$?
failed=0
if [ $status -ne "$expected_status" ]; then
  echo "exit status $status, expected $expected_status"
  failed=1
fi
if [ -s "$work/errors" ]; then
  echo "the program wrote to standard error:"
  cat "$work/errors"
  failed=1
fi
if ! diff -u "$expected" "$work/actual"; then
  echo "output differs from $expected (- expected, + printed)"
  failed=1
fi

if [ "$by_hand" != none ]; then
  hand_program=${by_hand%%:*} hand_extra=()
  if [ "$hand_program" != "$by_hand" ]; then hand_extra=("${by_hand#*:}"); fi
  if ! cobc -x -Wall -Wno-unfinished -fstatic-call "${copy_options[@]}" -o "$work/by-hand" \
      "$here/programs/$hand_program" -L "$library_dir" -lcblxml -Q "-Wl,-rpath,$library_dir" \
      2>"$work/hand-compile.log"; then
    echo "cobc failed on $hand_program:"
    cat "$work/hand-compile.log"
    exit 1
  fi
  "${clean_environment[@]}" ./by-hand "${arguments[@]}" "${hand_extra[@]}" >"$work/by-hand.out" 2>&1
  hand_status=$?
  if [ $hand_status -ne $status ]; then
    echo "the program written by hand ends with $hand_status, the translated one with $status"
    failed=1
  fi
  if ! cmp "$work/by-hand.out" "$work/actual"; then
    echo "the translated program and $hand_program print different bytes:"
    diff -u "$work/by-hand.out" "$work/actual"
    failed=1
  fi
fi
exit $failed
