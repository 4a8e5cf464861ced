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

# Reads a command line of --quick and sizes in megabytes into bench_options
# and sizes (empty when none is given); anything else prints usage and ends
# the script with status 2.
read_quick_and_sizes() { # usage argument...
  local usage=$1 argument
  shift
  bench_options=()
  sizes=()
  for argument in "$@"; do
    case $argument in
      --quick) bench_options+=(--quick) ;;
      *[!0-9]* | "") echo "$usage" >&2; exit 2 ;;
      *) sizes+=("$argument") ;;
    esac
  done
}
