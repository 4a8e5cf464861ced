#!/bin/bash
# Builds the writing benchmark, generates its records documents and runs it.
#
#   bash bench/run-write.sh [--quick] [SIZES...]
#
# SIZES are megabytes (10^6 bytes) of the records documents (default 10
# 100).  --quick times one run of each job.  The build folder is
# build/default (the default preset) unless CBLXML_BUILD_DIR names another;
# the documents go to its bench-documents folder, shared with bench/run.sh.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

read_quick_and_sizes "usage: bash bench/run-write.sh [--quick] [SIZES...]" "$@"
[ ${#sizes[@]} -gt 0 ] || sizes=(10 100)

build_benchmark xmlwrite-bench

files=()
for size in "${sizes[@]}"; do files+=("$(generate records "$size")"); done

"$build/bench/xmlwrite-bench" "${bench_options[@]}" "${files[@]}"
