#!/bin/bash
# Builds the benchmark, generates its documents and runs it.
#
#   bash bench/run.sh [--quick] [--long-text | --big] [--threads N] [SIZES...]
#
# SIZES are megabytes (10^6 bytes) for the records, text and attribute
# documents (default 1 10 100); the nested and flat documents are generated
# at 1 and 10 MB, the one-text-node documents (longtext) at 10, 50 and
# 100 MB.  --long-text measures only the one-text-node documents.  --big
# measures only the records documents, at 1, 10, 100 and 1000 MB (SIZES, if
# given, in place of these): the 1000 MB document needs about 14 GB of
# memory for its tree and some minutes.  --threads N also runs N parses of
# each document at once in N threads, for the event path and for plain
# SAX2: the default run does so with 8 threads unless --threads is given
# (--threads 0: none); --long-text and --big only when --threads is given.
# --quick times one run of each job instead of repeating for two seconds.  The build folder is build/default (the default preset) unless
# CBLXML_BUILD_DIR names another; the documents go to its bench-documents
# folder.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

usage="usage: bash bench/run.sh [--quick] [--long-text | --big] [--threads N] [SIZES...]"
bench_options=()
sizes=()
selection=all
threads=
expect_threads=0
for argument in "$@"; do
  if [ "$expect_threads" = 1 ]; then
    case $argument in
      *[!0-9]* | "") echo "$usage" >&2; exit 2 ;;
    esac
    threads=$argument
    [ -n "${threads//0/}" ] || threads=0
    expect_threads=0
    continue
  fi
  case $argument in
    --quick) bench_options+=(--quick) ;;
    --long-text) [ "$selection" = all ] || { echo "$usage" >&2; exit 2; }; selection=long-text ;;
    --big) [ "$selection" = all ] || { echo "$usage" >&2; exit 2; }; selection=big ;;
    --threads) expect_threads=1 ;;
    *[!0-9]* | "") echo "$usage" >&2; exit 2 ;;
    *) sizes+=("$argument") ;;
  esac
done
[ "$expect_threads" = 0 ] || { echo "$usage" >&2; exit 2; }
[ -n "$threads" ] || { [ "$selection" = all ] && threads=8 || threads=0; }
[ "$threads" = 0 ] || bench_options+=(--threads "$threads")

build_benchmark xmlparse-bench

files=()
case $selection in
  all)
    [ ${#sizes[@]} -gt 0 ] || sizes=(1 10 100)
    for kind in records text attributes; do
      for size in "${sizes[@]}"; do files+=("$(generate "$kind" "$size")"); done
    done
    for size in 1 10; do
      files+=("$(generate nested "$size")" "$(generate flat "$size")")
    done
    for size in 10 50 100; do files+=("$(generate longtext "$size")"); done
    ;;
  long-text)
    for size in 10 50 100; do files+=("$(generate longtext "$size")"); done
    ;;
  big)
    [ ${#sizes[@]} -gt 0 ] || sizes=(1 10 100 1000)
    for size in "${sizes[@]}"; do files+=("$(generate records "$size")"); done
    ;;
esac

"$build/bench/xmlparse-bench" "${bench_options[@]}" "${files[@]}"
