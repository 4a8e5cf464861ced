#!/usr/bin/env bash
# Installs the Debian 12 packages that building and testing cblxml need,
# and only those that are missing: a second run finds everything in place
# and changes nothing (no apt-get update either).
#
#   bash tools/install-deps.sh
#
# Runs as root (or through sudo when it is there), never reads standard
# input.  The 32-bit build needs the i386 architecture and the i386 Xerces
# and libcurl development packages; GoogleTest for it is compiled from
# /usr/src/googletest by the build itself.
set -euo pipefail

native_packages=(
  cmake ninja-build g++ pkg-config
  libxerces-c-dev libcurl4-openssl-dev
  libgtest-dev googletest
  gnucobol3
  clang libclang-rt-14-dev
  valgrind python3 openssl ca-certificates
  g++-multilib
  libxml2-dev  # the writing benchmark's comparison only (bench/xmlwrite-bench)
)
i386_packages=(libxerces-c-dev:i386 libcurl4-openssl-dev:i386)

native_architecture=$(dpkg --print-architecture)

# A package counts as installed when dpkg reports "install ok installed" for
# it.  A name installed for two architectures is ambiguous to dpkg, so a name
# without an architecture is asked for as it stands (this also finds
# architecture-independent packages) and then for the native architecture.
package_status() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null || true
}
is_installed() {
  local name=$1
  [ "$(package_status "$name")" = "install ok installed" ] && return 0
  [[ $name == *:* ]] && return 1
  [ "$(package_status "$name:$native_architecture")" = "install ok installed" ]
}

as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1; then
    sudo -n "$@"
  else
    echo "install-deps: must run as root to install packages" >&2
    return 1
  fi
}

needs_i386=0
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  needs_i386=1
fi

missing=()
for package in "${native_packages[@]}"; do
  is_installed "$package" || missing+=("$package")
done
for package in "${i386_packages[@]}"; do
  # Without the i386 architecture, dpkg-query cannot even name these.
  if [ "$needs_i386" -eq 1 ] || ! is_installed "$package"; then
    missing+=("$package")
  fi
done

if [ "${#missing[@]}" -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

export DEBIAN_FRONTEND=noninteractive
if [ "$needs_i386" -eq 1 ]; then
  echo "install-deps: adding the i386 architecture"
  as_root dpkg --add-architecture i386
fi
echo "install-deps: installing ${missing[*]}"
as_root apt-get update -q </dev/null
as_root apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
