#!/usr/bin/env bash
# Usage: install-deps.sh [windows|windows64]
# Installs the Debian packages the build and the tests need, when any is missing.
# "windows" adds the 32-bit MinGW-w64 cross compiler, GoogleTest's sources and
# Wine with its 32-bit loader; "windows64" the 64-bit compiler and wine64.
set -euo pipefail

packages=(
  cmake
  g++
  make
  binutils
  libgtest-dev
  libcli11-dev
  nlohmann-json3-dev
  bsdutils
  libboost1.81-dev
  libbenchmark-dev
  dpkg-dev  # dpkg-shlibdeps: the .deb's dependencies
  file      # CPack's DEB generator finds the programs and libraries to give dpkg-shlibdeps with it
)

case "${1:-}" in
  "") ;;
  windows) packages+=(g++-mingw-w64-i686-posix binutils-mingw-w64-i686 googletest wine wine32:i386) ;;
  windows64) packages+=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 googletest wine wine64) ;;
  *)
    echo "usage: $0 [windows|windows64]" >&2
    exit 2
    ;;
esac

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
# Wine's 32-bit loader is an i386 package.
if [[ " ${missing[*]} " == *":i386 "* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
