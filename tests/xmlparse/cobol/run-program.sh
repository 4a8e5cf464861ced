#!/usr/bin/env bash
# Compiles one COBOL program with GnuCOBOL's cobc, runs it on one document
# from a fresh folder outside the build tree, and compares what it prints
# with the expected output, line for line.
#
#   run-program.sh LINK PROGRAM.cob DOCUMENT EXPECTED STATUS LIBRARY_DIR COPY_DIR
#
# LINK says how the program finds libcblxml.so:
#   static       linked against it (cobc -fstatic-call -lcblxml), found
#                at run time through the rpath given at link time;
#   preload      dynamic CALL, the library preloaded by the COBOL runtime
#                (COB_LIBRARY_PATH=LIBRARY_DIR COB_PRE_LOAD=libcblxml);
#   ld-preload   dynamic CALL, the library preloaded by the dynamic
#                linker (LD_PRELOAD);
#   module-path  dynamic CALL, found on the module path as a module
#                named CBL_XMLPARSE_INTERFACE (a symbolic link);
#   unfound      dynamic CALL with nothing set: the call must fail, which
#                shows the other runs find the library only as told.
# STATUS is the exit status the program must end with.  The environment
# variable CBLXML_PROGRAM_CHARSET, when set, reaches the program.
# Exits 77 (skipped) when cobc is not installed.
set -u

if [ $# -ne 7 ]; then
  echo "usage: $0 LINK PROGRAM.cob DOCUMENT EXPECTED STATUS LIBRARY_DIR COPY_DIR" >&2
  exit 2
fi
link=$1 expected_status=$5
# Absolute paths: the program runs in a folder of its own.
program=$(realpath "$2") document=$(realpath "$3") expected=$(realpath "$4")
library_dir=$(realpath "$6") copy_dir=$(realpath "$7")

if ! command -v cobc >/dev/null 2>&1; then
  echo "cobc not installed: skipped"
  exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/cblxml-cobol.XXXXXX")
trap 'rm -rf "$work"' EXIT

compile_flags=(-x -Wall -Wno-unfinished -I "$copy_dir" -o "$work/program")
if [ "$link" = static ]; then
  compile_flags+=(-fstatic-call -L "$library_dir" -lcblxml -Q "-Wl,-rpath,$library_dir")
fi
if ! cobc "${compile_flags[@]}" "$program" 2>"$work/compile.log"; then
  echo "cobc failed on $program:"
  cat "$work/compile.log"
  exit 1
fi
# Warnings other than the compiler's own notes on unfinished features fail
# the test: the shipped programs compile clean.
if [ -s "$work/compile.log" ]; then
  echo "cobc warned on $program:"
  cat "$work/compile.log"
  exit 1
fi

cp "$document" "$work/document"
run_environment=()
case $link in
  static | unfound) ;;
  preload) run_environment=(COB_LIBRARY_PATH="$library_dir" COB_PRE_LOAD=libcblxml) ;;
  ld-preload) run_environment=(LD_PRELOAD="$library_dir/libcblxml.so") ;;
  module-path)
    mkdir "$work/modules"
    ln -s "$library_dir/libcblxml.so" "$work/modules/CBL_XMLPARSE_INTERFACE.so"
    run_environment=(COB_LIBRARY_PATH="$work/modules")
    ;;
  *)
    echo "unknown LINK $link" >&2
    exit 2
    ;;
esac

cd "$work" || exit 1
env -u COB_PRE_LOAD -u COB_LIBRARY_PATH -u LD_PRELOAD "${run_environment[@]}" \
  ./program document >"$work/actual" 2>"$work/errors"
status=$?

if [ "$link" = unfound ]; then
  if [ $status -eq 0 ] || ! grep -q "CBL_XMLPARSE_INTERFACE" "$work/errors"; then
    echo "the program found the library without being told where it is"
    cat "$work/actual" "$work/errors"
    exit 1
  fi
  exit 0
fi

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
  echo "printed events differ from $expected (- expected, + printed)"
  failed=1
fi
exit $failed
