#!/bin/bash
# Builds the benchmark, generates its documents and runs it.
#
#   bash bench/run.sh [--quick] [--long-text] [SIZES...]
#
# SIZES are megabytes (10^6 bytes) for the records, text and attribute
# documents (default 1 10 100); the nested and flat documents are generated
# at 1 and 10 MB, the one-text-node documents (longtext) at 10, 50 and
# 100 MB.  --long-text measures only the one-text-node documents.  --quick times one run of each job instead of repeating
# for two seconds.  The build folder is build/default (the default preset)
# unless CBLXML_BUILD_DIR names another; the documents go to its
# bench-documents folder.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

bench_options=()
sizes=()
long_text_only=0
for argument in "$@"; do
  case $argument in
    --quick) bench_options+=(--quick) ;;
    --long-text) long_text_only=1 ;;
    *[!0-9]* | "") echo "usage: bash bench/run.sh [--quick] [--long-text] [SIZES...]" >&2; exit 2 ;;
    *) sizes+=("$argument") ;;
  esac
done
[ ${#sizes[@]} -gt 0 ] || sizes=(1 10 100)

build_benchmark xmlparse-bench

files=()
if [ "$long_text_only" = 0 ]; then
  for kind in records text attributes; do
    for size in "${sizes[@]}"; do files+=("$(generate "$kind" "$size")"); done
  done
  for size in 1 10; do
    files+=("$(generate nested "$size")" "$(generate flat "$size")")
  done
fi
for size in 10 50 100; do files+=("$(generate longtext "$size")"); done

"$build/bench/xmlparse-bench" "${bench_options[@]}" "${files[@]}"
