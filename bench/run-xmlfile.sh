#!/bin/bash
# Builds the XML file benchmark, generates its records documents and runs
# it: open, load and every sequential read of each document through
# CBL_XMLIO_INTERFACE, beside a plain Xerces-C SAX2 parse and a Xerces-C DOM
# parse of the same file, with the peak memory of each.
#
#   bash bench/run-xmlfile.sh [--quick] [SIZES...]
#
# SIZES are megabytes (10^6 bytes) of the records documents (default 10
# 100).  --quick times one run of each job.  The build folder is
# build/default unless CBLXML_BUILD_DIR names another; the documents go to
# its bench-documents folder (shared with bench/run.sh).
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

read_quick_and_sizes "usage: bash bench/run-xmlfile.sh [--quick] [SIZES...]" "$@"
[ ${#sizes[@]} -gt 0 ] || sizes=(10 100)

build_benchmark xmlfile-bench

files=()
for size in "${sizes[@]}"; do files+=("$(generate records "$size")"); done

"$build/bench/xmlfile-bench" "${bench_options[@]}" "${files[@]}"
