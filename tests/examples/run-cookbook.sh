#!/usr/bin/env bash
# Runs one cookbook program of examples/cookbook/ as the README tells a
# user to: cblxml-describe writes the statement record's copybooks, cobc
# compiles the program (clean: any warning fails) against the library, and
# the program runs in a fresh folder holding copies of the cookbook's
# documents.  What it prints must be EXPECTED, its exit status STATUS, and
# the file WRITTEN it leaves (when not "-") EXPECTED_WRITTEN, byte for byte.
# An argument @URL@ becomes the address of a test HTTP server on
# 127.0.0.1 that serves the folder (and echoes a POST to /echo).
#
#   run-cookbook.sh LIBRARY_DIR EXAMPLES_DIR DESCRIBE SERVER PROGRAM
#                   EXPECTED STATUS WRITTEN EXPECTED_WRITTEN [ARGUMENT...]
#
# Exits 77 (skipped) when cobc is not installed.
set -u
if [ $# -lt 9 ]; then
  echo "usage: $0 LIBRARY_DIR EXAMPLES_DIR DESCRIBE SERVER PROGRAM EXPECTED STATUS WRITTEN EXPECTED_WRITTEN [ARGUMENT...]" >&2
  exit 2
fi
library_dir=$(realpath "$1") examples=$(realpath "$2") describe=$(realpath "$3")
server=$(realpath "$4") program=$5 expected=$(realpath "$6") expected_status=$7
written=$8 expected_written=$9
shift 9
[ "$expected_written" = - ] || expected_written=$(realpath "$expected_written")
if ! command -v cobc >/dev/null 2>&1; then
  echo "cobc not installed: skipped"
  exit 77
fi
cookbook=$examples/cookbook
work=$(mktemp -d "${TMPDIR:-/tmp}/cblxml-cookbook.XXXXXX")
server_pid=
cleanup() {
  [ -z "$server_pid" ] || kill "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

"$describe" --prefix STMT -o "$work/statement-xml" "$cookbook/statement-record.cpy" ||
  { echo "cblxml-describe failed"; exit 1; }
if ! cobc -x -Wall -Wno-unfinished -fstatic-call -I "$examples" -I "$cookbook" -I "$work" \
    -o "$work/program" "$cookbook/$program.cob" -L "$library_dir" -lcblxml \
    -Q "-Wl,-rpath,$library_dir" 2>"$work/compile.log" || [ -s "$work/compile.log" ]; then
  echo "cobc failed or warned on $program.cob:"
  cat "$work/compile.log"
  exit 1
fi
mkdir "$work/run"
cp "$cookbook"/*.xml "$work/run/"

arguments=()
for argument in "$@"; do
  if [[ $argument == *@URL@* ]]; then
    if [ -z "$server_pid" ]; then
      python3 "$server" --root "$work/run" --port-file "$work/port" --lifetime 120 >/dev/null &
      server_pid=$!
      for _ in $(seq 300); do
        [ -s "$work/port" ] && break
        sleep 0.1
      done
      [ -s "$work/port" ] || { echo "the test server did not start"; exit 1; }
    fi
    argument=${argument//@URL@/http:\/\/127.0.0.1:$(cat "$work/port")}
  fi
  arguments+=("$argument")
done

cd "$work/run" || exit 1
env -u COB_PRE_LOAD -u COB_LIBRARY_PATH -u LD_PRELOAD -u CBLXML_PROGRAM_CHARSET \
  no_proxy=127.0.0.1 NO_PROXY=127.0.0.1 \
  "$work/program" "${arguments[@]}" >"$work/actual" 2>"$work/errors"
status=$?
failed=0
if [ "$status" -ne "$expected_status" ]; then
  echo "exit status $status, expected $expected_status"
  failed=1
fi
if [ -s "$work/errors" ]; then
  echo "the program wrote to standard error:"
  cat "$work/errors"
  failed=1
fi
if ! diff -u "$expected" "$work/actual"; then
  echo "printed lines differ from $expected (- expected, + printed)"
  failed=1
fi
if [ "$written" != - ] && ! cmp -s "$expected_written" "$work/run/$written"; then
  diff -u "$expected_written" "$work/run/$written"
  echo "the written $written differs from $expected_written"
  failed=1
fi
exit $failed
