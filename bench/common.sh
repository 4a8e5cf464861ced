# The part that the benchmark scripts share (sourced by bench/run*.sh): the
# build folder, building a benchmark, and generating its documents.
#
# The build folder is build/default (the default preset) unless
# CBLXML_BUILD_DIR names another (a relative name is taken from the top of
# the tree); the documents go to its bench-documents folder, which all the
# benchmarks share.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${CBLXML_BUILD_DIR:-$root/build/default}
case $build in /*) ;; *) build=$root/$build ;; esac
documents=$build/bench-documents

# Configures the build folder when it is new, then builds the document
# generator and the targets named.
build_benchmark() { # target...
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCBLXML_BENCH=ON
  fi
  cmake --build "$build" --target generate-documents "$@"
  mkdir -p "$documents"
}

# Prints the path of the KIND document of MEGABYTES, generating it unless a
# copy newer than the generator is there.
generate() { # kind megabytes
  local file=$documents/$1-$2.xml
  local generator=$build/bench/generate-documents
  [ "$file" -nt "$generator" ] || "$generator" "$1" "$2" "$file"
  echo "$file"
}
