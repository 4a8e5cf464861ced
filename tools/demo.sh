#!/usr/bin/env bash
# The demo: a GnuCOBOL program runs an XML PARSE of a sample document
# through the library's CBL_XMLPARSE_INTERFACE and prints every event it
# receives; a second one reads the same document as an XML file through
# CBL_XMLIO_INTERFACE and prints every order record, then writes a new
# orders file from them, edits it (deletes, rewrites, inserts an
# instruction), shows the written XML and POSTs it to a server on
# 127.0.0.1 (tests/support/http_test_server.py), reading the reply back; a
# third reads, changes and writes a catalog (examples/catalog.xml).  The
# two file programs use copybooks that cblxml-describe generates from
# their records (examples/xmlfile-orders-record.cpy,
# examples/catalog-record.cpy).  Between them, examples/xmlparse-statement.cob,
# a program written for IBM's XML PARSE statement, is compiled unchanged
# with cblxml-cobc and run.
#
#   bash tools/demo.sh [DOCUMENT]
#
# Steps, each skipped when already done: install the packages the build
# needs (tools/install-deps.sh), configure and build the library (preset
# default, into build/default), compile examples/xmlparse-demo.cob with cobc
# (linked against build/default/libcblxml.so), run it on DOCUMENT, by
# default examples/orders.xml; then, after cblxml-describe has written their
# copybooks into build/default/examples, the same for
# examples/xmlfile-orders-generated.cob (a DOCUMENT of another shape reads no
# orders) and its writing part, and examples/xmlfile-catalog.cob.
# CBLXML_BUILD_DIR names another build folder.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
document=${1:-$root/examples/orders.xml}
build_dir=${CBLXML_BUILD_DIR:-$root/build/default}
program_dir=$build_dir/examples
program=$program_dir/xmlparse-demo
orders_program=$program_dir/xmlfile-orders-generated
catalog_program=$program_dir/xmlfile-catalog
describe_tool=$build_dir/tools/cblxml-describe
cobc_tool=$build_dir/tools/cblxml-cobc/cblxml-cobc
statement_program=$program_dir/xmlparse-statement

# Bold headings and an underlined table head on a terminal only.
if [ -t 1 ]; then bold=$'\033[1m' underline=$'\033[4m' plain=$'\033[0m'; else bold= underline= plain=; fi
step() { printf '\n%s== %s%s\n' "$bold" "$*" "$plain"; }
quiet_step() { printf '%s== %s%s\n' "$bold" "$*" "$plain"; }

if [ ! -r "$document" ]; then
  echo "demo: cannot read $document" >&2
  exit 2
fi

if [ -f "$root/tools/install-deps.sh" ]; then
  quiet_step "Packages (tools/install-deps.sh)"
  bash "$root/tools/install-deps.sh"
else
  for tool in cmake ninja cobc; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "demo: $tool is missing (Debian: apt-get install cmake ninja-build gnucobol3 libxerces-c-dev g++)" >&2
      exit 1
    fi
  done
fi

quiet_step "Library (cmake --preset default)"
mkdir -p "$build_dir"
build_log=$build_dir/demo-build.log
# The build's own output goes to a log, shown only when the build fails.
if { [ -f "$build_dir/build.ninja" ] || (cd "$root" && cmake --preset default -B "$build_dir"); } \
     >"$build_log" 2>&1 &&
   cmake --build "$build_dir" --target cblxml cblxml-describe cblxml-cobc >>"$build_log" 2>&1; then
  echo "built $build_dir/libcblxml.so, $describe_tool and $cobc_tool"
else
  cat "$build_log" >&2
  echo "demo: the library did not build (log: $build_log)" >&2
  exit 1
fi

# compile_program SOURCE PROGRAM: cobc, unless PROGRAM is newer than its
# sources and the library.
compile_program() {
  local source=$1 target=$2 rebuild=0 input
  [ -x "$target" ] || rebuild=1
  for input in "$source" "$root"/examples/*.cpy "$program_dir"/*.cpy "$build_dir/libcblxml.so"; do
    [ "$input" -nt "$target" ] && rebuild=1
  done
  if [ $rebuild -eq 1 ]; then
    cobc -x -Wall -Wno-unfinished -I "$root/examples" -I "$program_dir" -fstatic-call \
      -L "$build_dir" -lcblxml -Q "-Wl,-rpath,$build_dir" -o "$target" "$source"
    echo "compiled $target"
  else
    echo "up to date: $target"
  fi
}

mkdir -p "$program_dir"
quiet_step "Record descriptions (cblxml-describe)"
# describe PREFIX BASE RECORD: the copybooks BASE.cpy and BASE-addresses.cpy,
# unless they are newer than the record and the tool.
describe() {
  local prefix=$1 base=$program_dir/$2 record=$root/examples/$3
  if [ ! -f "$base.cpy" ] || [ "$record" -nt "$base.cpy" ] || [ "$describe_tool" -nt "$base.cpy" ]; then
    "$describe_tool" --prefix "$prefix" -o "$base" "$record"
    echo "wrote ${base#"$root"/}.cpy and ${base#"$root"/}-addresses.cpy from examples/$3"
  else
    echo "up to date: ${base#"$root"/}.cpy"
  fi
}
describe ORDF xmlfile-orders-xml xmlfile-orders-record.cpy
describe CAT catalog-xml catalog-record.cpy

quiet_step "COBOL programs (cobc examples/xmlparse-demo.cob, examples/xmlfile-orders-generated.cob, examples/xmlfile-catalog.cob)"
compile_program "$root/examples/xmlparse-demo.cob" "$program"
compile_program "$root/examples/xmlfile-orders-generated.cob" "$orders_program"
compile_program "$root/examples/xmlfile-catalog.cob" "$catalog_program"

step "XML PARSE of ${document#"$root"/}"
echo "The first event carries the whole document as its text; long lines are"
echo "cut here at 100 columns.  Escapes: \\n line feed, \\xHH other bytes."
echo
printf '%s%-30s%6s %s%s\n' "$underline" "XML-EVENT" "CODE" "XML-TEXT" "$plain"
status=0
"$program" "$document" >"$program_dir/demo-events.txt" || status=$?
awk '{ if (length($0) > 100) print substr($0, 1, 96) " ..."; else print }' \
  "$program_dir/demo-events.txt"
echo
case $status in
  0) echo "The parse ran to END-OF-DOCUMENT." ;;
  1) echo "The document ended with an EXCEPTION: its XML-CODE says what went wrong." ;;
  *) echo "The program failed (exit status $status)." >&2; exit "$status" ;;
esac
echo "Program: examples/xmlparse-demo.cob, registers: examples/xmlparse-registers.cpy"

step "An XML PARSE program in IBM's style, compiled unchanged with cblxml-cobc"
echo "examples/xmlparse-statement.cob holds XML PARSE statements and a processing"
echo "procedure that reads XML-EVENT, XML-TEXT and XML-CODE; cblxml-cobc turns each"
echo "statement into calls of the library and links the program with it."
echo
if [ ! -x "$statement_program" ] || [ "$root/examples/xmlparse-statement.cob" -nt "$statement_program" ] ||
   [ "$cobc_tool" -nt "$statement_program" ] || [ "$build_dir/libcblxml.so" -nt "$statement_program" ]; then
  echo "\$ cblxml-cobc -x -o ${statement_program#"$root"/} examples/xmlparse-statement.cob"
  "$cobc_tool" -x -Wall -o "$statement_program" "$root/examples/xmlparse-statement.cob"
else
  echo "up to date: ${statement_program#"$root"/}"
fi
echo
"$statement_program"

step "XML file ${document#"$root"/}, read order by order"
echo "Open, load, position on the first order, read until status -7."
echo
status=0
# Texts in UTF-8 for the terminal, unless the caller chose a character set.
CBLXML_PROGRAM_CHARSET=${CBLXML_PROGRAM_CHARSET:-UTF-8} "$orders_program" "$document" || status=$?
echo
if [ $status -ne 0 ]; then
  echo "The program could not read the file (exit status $status)." >&2
  exit "$status"
fi
echo "Program: examples/xmlfile-orders-generated.cob, record: examples/xmlfile-orders-record.cpy,"
echo "control block and record description: ${program_dir#"$root"/}/xmlfile-orders-xml.cpy"
echo "(written by cblxml-describe; examples/xmlfile-orders.cob lays the same out by hand)"

step "XML file written, edited and POSTed"
echo "A new orders file from the records read (operation 8 per order, 3 for the"
echo "document); opened again to delete the first order (11), rewrite the next"
echo "(12) and insert a processing instruction (9); written over the file (3);"
echo "then POSTed to a server on 127.0.0.1 whose reply is loaded (4) and read."
echo
work=$(mktemp -d "${TMPDIR:-/tmp}/cblxml-demo.XXXXXX")
server_pid=
finish() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap finish EXIT
python3 "$root/tests/support/http_test_server.py" --port-file "$work/port" --lifetime 120 \
  >/dev/null &
server_pid=$!
for _ in $(seq 100); do
  [ -s "$work/port" ] && break
  sleep 0.1
done
if [ ! -s "$work/port" ]; then
  echo "The local HTTP server did not start." >&2
  exit 1
fi
written=$program_dir/new-orders.xml
rm -f "$written"
status=0
CBLXML_PROGRAM_CHARSET=${CBLXML_PROGRAM_CHARSET:-UTF-8} no_proxy=127.0.0.1 NO_PROXY=127.0.0.1 \
  "$orders_program" "$document" "$written" "http://127.0.0.1:$(cat "$work/port")/echo" \
  >"$work/output" || status=$?
# The read of the source was shown above: from the first write on.
sed -n '/^new file:/,$p' "$work/output"
echo
if [ $status -ne 0 ]; then
  echo "The program could not write the file (exit status $status)." >&2
  exit "$status"
fi
echo "The written file, ${written#"$root"/} (its lines end with CR LF):"
echo
tr -d '\r' <"$written"
echo

step "XML file examples/catalog.xml: a namespace, repeating products and tags"
echo "Loaded into one record (operation 4), one off every stock, a product added,"
echo "written to a new file (8 and 3) with as many products and tags as it holds,"
echo "read back."
echo
new_catalog=$program_dir/new-catalog.xml
rm -f "$new_catalog"
status=0
CBLXML_PROGRAM_CHARSET=${CBLXML_PROGRAM_CHARSET:-UTF-8} \
  "$catalog_program" "$root/examples/catalog.xml" "$new_catalog" || status=$?
echo
if [ $status -ne 0 ]; then
  echo "The program could not read or write the catalog (exit status $status)." >&2
  exit "$status"
fi
echo "The written file, ${new_catalog#"$root"/}:"
echo
tr -d '\r' <"$new_catalog"
echo
echo "Program: examples/xmlfile-catalog.cob, record: examples/catalog-record.cpy"
