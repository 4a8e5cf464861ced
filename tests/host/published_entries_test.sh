#!/usr/bin/env bash
# Checks that the registration record publishes every entry it must: each
# function or table of the published families that the library defines has
# its row in entry_table.def, and each row names a defined symbol.
#
#   bash published_entries_test.sh NM ARCHIVE ENTRY_TABLE_DEF
set -euo pipefail
nm_tool=$1 archive=$2 table=$3

# The published families: exported entries, internal entries, data entries.
families='^(CBL_XML[A-Z0-9_]*|xe_xmlio_.*|xe_xml_rec_.*|xe_xml_itm_.*|xe_xml_dom_.*|xe_xmlparse.*|put4ws|_CBL_XMLPARSE_EXCEPTION2|_nlch|_nlchsize|xml_perr_op_table)$'

defined=$("$nm_tool" --defined-only "$archive" 2>/dev/null |
  awk 'NF >= 3 && $2 ~ /^[TDRB]$/ { print $3 }' | grep -E "$families" | LC_ALL=C sort -u || true)
listed=$(sed -n 's/^CBLXML_\(EXPORTED\|INTERNAL\|DATA\)_ENTRY(\([A-Za-z0-9_]*\).*/\2/p' "$table" |
  LC_ALL=C sort -u)

if [ "$defined" != "$listed" ]; then
  echo "the registration record and the library differ" >&2
  echo "(< defined by the library, > listed in $table)" >&2
  diff <(printf '%s\n' "$defined") <(printf '%s\n' "$listed") >&2 || true
  echo "Add a row to $table for each new entry (and export the CBL_ ones in cblxml.map)." >&2
  exit 1
fi
echo "every published entry has its row: $(printf '%s\n' "$listed" | wc -l) entries"
