#!/usr/bin/env bash
# Compares the dynamic symbols that a built libcblxml.so defines with the
# committed list of exported names; prints both sides of any difference.
#
#   bash exports_test.sh NM LIBRARY NAMES_FILE
set -euo pipefail
nm_tool=$1 library=$2 names_file=$3

actual=$("$nm_tool" -D --defined-only "$library" | awk 'NF >= 3 { print $3 }' | LC_ALL=C sort -u)
expected=$(grep -v '^[[:space:]]*$' "$names_file" | LC_ALL=C sort -u)

if [ "$actual" != "$expected" ]; then
  echo "exported symbols of $library differ from $names_file" >&2
  echo "(< exported by the library, > listed in the file)" >&2
  diff <(printf '%s\n' "$actual") <(printf '%s\n' "$expected") >&2 || true
  echo "Update src/entries/cblxml.map, src/entries/entry_table.def and the names file together." >&2
  exit 1
fi
echo "exported symbols match $names_file:"
printf '  %s\n' $actual
