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

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${CBLXML_BUILD_DIR:-$root/build/default}
case $build in /*) ;; *) build=$root/$build ;; esac

bench_options=()
sizes=()
for argument in "$@"; do
  case $argument in
    --quick) bench_options+=(--quick) ;;
    *[!0-9]* | "") echo "usage: bash bench/run-write.sh [--quick] [SIZES...]" >&2; exit 2 ;;
    *) sizes+=("$argument") ;;
  esac
done
[ ${#sizes[@]} -gt 0 ] || sizes=(10 100)

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCBLXML_BENCH=ON
fi
cmake --build "$build" --target generate-documents xmlwrite-bench

documents=$build/bench-documents
mkdir -p "$documents"
files=()
for size in "${sizes[@]}"; do
  file=$documents/records-$size.xml
  [ "$file" -nt "$build/bench/generate-documents" ] ||
    "$build/bench/generate-documents" records "$size" "$file"
  files+=("$file")
done

"$build/bench/xmlwrite-bench" "${bench_options[@]}" "${files[@]}"
