#!/usr/bin/env bash
# Installs the library from its build tree into a temporary prefix and
# builds programs against the installed copy the ways its users do, each
# from a fresh folder outside the build tree:
#   1. the installed files: the library with its soname and links, the
#      public headers, the interface copybooks of examples/, the tools with
#      their --help, the CMake package and cblxml.pc; the installed library
#      exports what the names file pins;
#   2. a C program configured with CMake, find_package(cblxml);
#   3. the same C program compiled with `pkg-config --cflags --libs cblxml`;
#   4. a GnuCOBOL program compiled with cobc, the installed copybooks on its
#      copy path, linked with the installed library;
#   5. the same program written with the XML PARSE statement, compiled with
#      the installed cblxml-cobc, which links it with the installed library.
# Each program runs an XML PARSE of the same small document and must print
# exactly the expected events, loading the installed library.
#
#   install_test.sh CMAKE BUILD_DIR SOURCE_DIR GENERATOR C_COMPILER NM READELF
#                   VERSION LIBDIR INCLUDEDIR COPYBOOKDIR BINDIR COPYBOOKS
#
# LIBDIR, INCLUDEDIR, COPYBOOKDIR and BINDIR are the install folders relative
# to the prefix; COPYBOOKS the names of the copybooks installed, separated by
# commas.  Exits 77 (skipped) after steps 1 to 3 when cobc is not installed.
set -euo pipefail

if [ $# -ne 13 ]; then
  echo "usage: $0 CMAKE BUILD_DIR SOURCE_DIR GENERATOR C_COMPILER NM READELF VERSION LIBDIR INCLUDEDIR COPYBOOKDIR BINDIR COPYBOOKS" >&2
  exit 2
fi
cmake_tool=$1 build_dir=$2 source_dir=$3 generator=$4 c_compiler=$5 nm_tool=$6
readelf_tool=$7 version=$8 libdir_name=$9 includedir_name=${10} copybookdir_name=${11}
bindir_name=${12} interface_copybooks=${13}
soname_major=${version%%.*}
consumer=$source_dir/tests/install/consumer
expected=$consumer/parse-order.expected

work=$(mktemp -d "${TMPDIR:-/tmp}/cblxml-install.XXXXXX")
work=$(realpath "$work")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
libdir=$prefix/$libdir_name
includedir=$prefix/$includedir_name
copybookdir=$prefix/$copybookdir_name
bindir=$prefix/$bindir_name

fail() {
  echo "FAILED: $*" >&2
  exit 1
}
# Runs a command with its output in a log, shown when it fails.
logged() {
  local log=$1
  shift
  if ! "$@" >"$log" 2>&1; then
    cat "$log" >&2
    return 1
  fi
}
# Runs PROGRAM in its own folder with nothing in the environment that could
# point it at another copy of the library, and checks its exit status, its
# silence on standard error, its output and the library it loaded.
check_program() {
  local what=$1 program=$2
  local folder
  folder=$(dirname "$program")
  local status=0
  (cd "$folder" &&
    env -u LD_LIBRARY_PATH -u LD_PRELOAD -u COB_PRE_LOAD -u COB_LIBRARY_PATH \
      -u CBLXML_PROGRAM_CHARSET "$program" >"$folder/actual" 2>"$folder/errors") || status=$?
  [ "$status" -eq 0 ] || fail "$what: exit status $status"
  if [ -s "$folder/errors" ]; then
    cat "$folder/errors" >&2
    fail "$what wrote to standard error"
  fi
  if ! diff -u "$expected" "$folder/actual" >&2; then
    fail "$what: printed events differ from $expected (- expected, + printed)"
  fi
  "$readelf_tool" -d "$program" | grep -q "(NEEDED).*\[libcblxml\.so\.$soname_major\]" ||
    fail "$what does not name libcblxml.so.$soname_major as a needed library"
  local loaded
  loaded=$(env -u LD_LIBRARY_PATH -u LD_PRELOAD ldd "$program" |
    awk -v name="libcblxml.so.$soname_major" '$1 == name { print $3 }')
  [ "$loaded" = "$libdir/libcblxml.so.$soname_major" ] ||
    fail "$what loads '${loaded}', not the installed $libdir/libcblxml.so.$soname_major"
  echo "ok: $what"
}

# ---- 1. Install and the installed files ----------------------------------
logged "$work/install.log" "$cmake_tool" --install "$build_dir" --prefix "$prefix" ||
  fail "cmake --install $build_dir --prefix $prefix"

library=$libdir/libcblxml.so.$version
[ -f "$library" ] && [ ! -L "$library" ] || fail "no library file $library"
[ "$(readlink "$libdir/libcblxml.so.$soname_major")" = "libcblxml.so.$version" ] ||
  fail "libcblxml.so.$soname_major is not a link to libcblxml.so.$version"
[ "$(readlink "$libdir/libcblxml.so")" = "libcblxml.so.$soname_major" ] ||
  fail "libcblxml.so is not a link to libcblxml.so.$soname_major"
soname=$("$readelf_tool" -d "$library" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[ "$soname" = "libcblxml.so.$soname_major" ] || fail "soname '$soname', not libcblxml.so.$soname_major"
bash "$source_dir/tests/host/exports_test.sh" "$nm_tool" "$library" \
  "$source_dir/src/entries/cblxml_entry_names.txt" >"$work/exports.log" 2>&1 || {
  cat "$work/exports.log" >&2
  fail "the installed library's exports"
}

for header in cblxml.h cblxml_layouts.h; do
  cmp -s "$source_dir/include/$header" "$includedir/$header" || fail "installed $header"
done
# The interface copybooks of examples/, as they stand, and nothing else:
# no demo helper, no sample record.
expected_copybooks=$(echo "$interface_copybooks" | tr ',' '\n' | LC_ALL=C sort)
installed_copybooks=$(cd "$copybookdir" && ls -1 | LC_ALL=C sort)
[ "$expected_copybooks" = "$installed_copybooks" ] ||
  fail "installed copybooks: $(echo $installed_copybooks), expected $(echo $expected_copybooks)"
for copybook in $expected_copybooks; do
  cmp -s "$source_dir/examples/$copybook" "$copybookdir/$copybook" || fail "installed $copybook"
done
for copybook in xmlparse-show-event.cpy document-file.cpy orders-record.cpy; do
  [ ! -e "$copybookdir/$copybook" ] || fail "$copybook, not an interface copybook, is installed"
done
for tool in cblxml-describe xmlparse-events cblxml-cobc; do
  [ -x "$bindir/$tool" ] || fail "no tool $bindir/$tool"
  help=$("$bindir/$tool" --help 2>&1) || fail "$bindir/$tool --help: exit status $?"
  grep -q "^usage: $tool" <<<"$help" || fail "$bindir/$tool --help shows no usage"
done
for file in cblxmlConfig.cmake cblxmlConfigVersion.cmake cblxmlTargets.cmake; do
  [ -f "$libdir/cmake/cblxml/$file" ] || fail "no $libdir/cmake/cblxml/$file"
done
echo "ok: installed files"

# ---- 2. C program through CMake's find_package ---------------------------
mkdir "$work/cmake-project" "$work/cmake-build"
cp "$consumer/CMakeLists.txt" "$consumer/parse_order.c" "$work/cmake-project/"
logged "$work/cmake-configure.log" env -u CMAKE_PREFIX_PATH "$cmake_tool" \
  -S "$work/cmake-project" -B "$work/cmake-build" -G "$generator" \
  -DCMAKE_C_COMPILER="$c_compiler" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF \
  -DCBLXML_EXPECTED_PREFIX="$prefix" -DCBLXML_EXPECTED_VERSION="$version" ||
  fail "configuring the CMake project against $prefix"
logged "$work/cmake-build.log" "$cmake_tool" --build "$work/cmake-build" ||
  fail "building the CMake project"
check_program "C program built with find_package(cblxml)" "$work/cmake-build/parse_order"

# ---- 3. C program through pkg-config -------------------------------------
# Only the installed cblxml.pc is on pkg-config's path.  pkgconf ends some
# answers with a space: compared without it.
pkg_config() {
  env -u PKG_CONFIG_PATH PKG_CONFIG_LIBDIR="$libdir/pkgconfig" pkg-config "$@" | sed 's/ *$//'
}
[ "$(pkg_config --modversion cblxml)" = "$version" ] || fail "pkg-config --modversion cblxml"
[ "$(pkg_config --cflags cblxml)" = "-I$includedir" ] ||
  fail "pkg-config --cflags cblxml: $(pkg_config --cflags cblxml)"
[ "$(pkg_config --libs cblxml)" = "-L$libdir -lcblxml" ] ||
  fail "pkg-config --libs cblxml: $(pkg_config --libs cblxml)"
[ "$(pkg_config --variable=copybookdir cblxml)" = "$copybookdir" ] ||
  fail "pkg-config --variable=copybookdir cblxml"
mkdir "$work/pkg-config"
cp "$consumer/parse_order.c" "$work/pkg-config/"
read -r -a pkg_flags <<<"$(pkg_config --cflags --libs cblxml)"
logged "$work/pkg-config/compile.log" "$c_compiler" -std=c11 -Wall -Wextra -pedantic -Werror \
  -o "$work/pkg-config/parse_order" "$work/pkg-config/parse_order.c" "${pkg_flags[@]}" \
  "-Wl,-rpath,$(pkg_config --variable=libdir cblxml)" ||
  fail "compiling with pkg-config --cflags --libs cblxml"
check_program "C program built with pkg-config" "$work/pkg-config/parse_order"

# ---- 4. GnuCOBOL program ---------------------------------------------------
if ! command -v cobc >/dev/null 2>&1; then
  echo "cobc not installed: the COBOL program is skipped"
  exit 77
fi
mkdir "$work/cobol"
# The program's own helpers (the demo's event printer) beside it: they are
# not installed.
cp "$consumer/parse-order.cob" "$source_dir/examples/xmlparse-show-event.cpy" \
  "$source_dir/examples/xmlparse-show-event-data.cpy" "$work/cobol/"
(cd "$work/cobol" &&
  cobc -x -Wall -Wno-unfinished -fstatic-call -I . -I "$(pkg_config --variable=copybookdir cblxml)" \
    -o parse-order parse-order.cob -L "$libdir" -lcblxml -Q "-Wl,-rpath,$libdir" \
    >compile.log 2>&1) || {
  cat "$work/cobol/compile.log" >&2
  fail "cobc on parse-order.cob"
}
# The shipped copybooks compile clean: any warning fails.
if [ -s "$work/cobol/compile.log" ]; then
  cat "$work/cobol/compile.log" >&2
  fail "cobc warned on parse-order.cob"
fi
check_program "COBOL program built with cobc" "$work/cobol/parse-order"

# ---- 5. XML PARSE program through the installed cblxml-cobc ---------------
mkdir "$work/xml-parse"
cp "$consumer/parse-order-xml-parse.cob" "$source_dir/tests/cobc/programs/show-byte.cpy" \
  "$source_dir/tests/cobc/programs/show-byte-data.cpy" "$work/xml-parse/"
(cd "$work/xml-parse" &&
  env -u LD_LIBRARY_PATH "$bindir/cblxml-cobc" -x -Wall -Wno-unfinished -I . \
    -o parse-order-xml-parse parse-order-xml-parse.cob >compile.log 2>&1) || {
  cat "$work/xml-parse/compile.log" >&2
  fail "cblxml-cobc on parse-order-xml-parse.cob"
}
if [ -s "$work/xml-parse/compile.log" ]; then
  cat "$work/xml-parse/compile.log" >&2
  fail "cblxml-cobc warned on parse-order-xml-parse.cob"
fi
check_program "XML PARSE program built with the installed cblxml-cobc" \
  "$work/xml-parse/parse-order-xml-parse"
