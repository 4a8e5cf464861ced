#!/usr/bin/env bash
# Compiles the orders program (examples/xmlfile-orders.cob) with GnuCOBOL's
# cobc, linked against the library, runs it from a fresh folder outside the
# build tree and compares what it prints with the expected output.
#
#   run-orders.sh SOURCE DOCUMENT EXPECTED LIBRARY_DIR COPY_DIR SERVER [DESCRIBE]
#
# With DESCRIBE (the cblxml-describe tool) the program is
# examples/xmlfile-orders-generated.cob instead, on the copybooks the tool
# generates from examples/xmlfile-orders-record.cpy; it must print and write
# exactly what the hand-laid one does.
# SOURCE is "file" (the program gets the document's path), "http" (the
# program gets an http:// address of the document, served by SERVER,
# tests/support/http_test_server.py, which this script starts on
# 127.0.0.1 and stops again) or "write" (the document's path, a new file to
# write and edit, and the server's echoing POST address, whose reply the
# program reads back; the new file must then equal orders-written.xml
# beside EXPECTED).  Exits 77 (skipped) when cobc is missing.
set -u

if [ $# -ne 6 ] && [ $# -ne 7 ]; then
  echo "usage: $0 SOURCE DOCUMENT EXPECTED LIBRARY_DIR COPY_DIR SERVER [DESCRIBE]" >&2
  exit 2
fi
source_kind=$1
document=$(realpath "$2") expected=$(realpath "$3")
library_dir=$(realpath "$4") copy_dir=$(realpath "$5") server=$(realpath "$6")
describe=${7:-}

if ! command -v cobc >/dev/null 2>&1; then
  echo "cobc not installed: skipped"
  exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/cblxml-orders.XXXXXX")
server_pid=
cleanup() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT

program_source=$copy_dir/xmlfile-orders.cob
if [ -n "$describe" ]; then
  program_source=$copy_dir/xmlfile-orders-generated.cob
  mkdir "$work/generated"
  if ! "$describe" --prefix ORDF -o "$work/generated/xmlfile-orders-xml" \
      "$copy_dir/xmlfile-orders-record.cpy"; then
    echo "cblxml-describe failed"
    exit 1
  fi
fi
if ! cobc -x -Wall -Wno-unfinished -I "$copy_dir" ${describe:+-I "$work/generated"} \
    -o "$work/program" -fstatic-call \
    -L "$library_dir" -lcblxml -Q "-Wl,-rpath,$library_dir" "$program_source" \
    2>"$work/compile.log"; then
  echo "cobc failed:"
  cat "$work/compile.log"
  exit 1
fi
# The shipped program compiles clean.
if [ -s "$work/compile.log" ]; then
  echo "cobc warned:"
  cat "$work/compile.log"
  exit 1
fi

mkdir "$work/served"
cp "$document" "$work/served/orders.xml"
start_server() {
    python3 "$server" --root "$work/served" --port-file "$work/port" --lifetime 120 \
      >/dev/null &
    server_pid=$!
    for _ in $(seq 300); do
      [ -s "$work/port" ] && break
      sleep 0.1
    done
    if [ ! -s "$work/port" ]; then
      echo "the test server did not start"
      exit 1
    fi
}

arguments=()
case $source_kind in
  file)
    arguments=(orders.xml)
    cd "$work/served" || exit 1
    ;;
  write)
    start_server
    arguments=(orders.xml new-orders.xml "http://127.0.0.1:$(cat "$work/port")/echo")
    cd "$work/served" || exit 1
    ;;
  http)
    start_server
    arguments=("http://127.0.0.1:$(cat "$work/port")/orders.xml")
    cd "$work" || exit 1
    ;;
  *)
    echo "unknown SOURCE $source_kind" >&2
    exit 2
    ;;
esac

# A proxy of the machine must not stand between the program and 127.0.0.1.
env -u COB_PRE_LOAD -u COB_LIBRARY_PATH -u LD_PRELOAD no_proxy=127.0.0.1 NO_PROXY=127.0.0.1 \
  "$work/program" "${arguments[@]}" >"$work/actual" 2>"$work/errors"
status=$?

failed=0
if [ $status -ne 0 ]; then
  echo "exit status $status"
  failed=1
fi
if [ -s "$work/errors" ]; then
  echo "the program wrote to standard error:"
  cat "$work/errors"
  failed=1
fi
if ! diff -u "$expected" "$work/actual"; then
  echo "printed records differ from $expected (- expected, + printed)"
  failed=1
fi
if [ "$source_kind" = write ]; then
  written_expected=$(dirname "$expected")/orders-written.xml
  if ! cmp -s "$written_expected" "$work/served/new-orders.xml"; then
    echo "the written file differs from $written_expected:"
    diff -u "$written_expected" "$work/served/new-orders.xml"
    failed=1
  fi
fi
exit $failed
