#!/usr/bin/env bash
# Builds the Debian package of the library, its headers, copybooks and
# tools: a build configured for the prefix /usr (so that the library goes
# to /usr/lib/<multiarch>), without tests or benchmarks, then cpack.
#
#   bash tools/package-deb.sh [BUILD_DIR]     (default build/package)
#
# Prints the path of the package it made, cblxml_<version>_<arch>.deb in
# BUILD_DIR.  Install it with apt-get install ./BUILD_DIR/cblxml_*.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build/package}
mkdir -p "$build_dir"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_INSTALL_PREFIX=/usr -DCBLXML_TESTS=OFF -DCBLXML_BENCH=OFF >"$build_dir/configure.log" 2>&1 ||
  { cat "$build_dir/configure.log" >&2; exit 1; }
cmake --build "$build_dir" -j "$(nproc)" >"$build_dir/build.log" 2>&1 ||
  { tail -50 "$build_dir/build.log" >&2; exit 1; }
rm -f "$build_dir"/cblxml_*.deb
(cd "$build_dir" && cpack -G DEB >cpack.log 2>&1) || { cat "$build_dir/cpack.log" >&2; exit 1; }
ls "$build_dir"/cblxml_*.deb
