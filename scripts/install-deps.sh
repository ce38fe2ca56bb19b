#!/usr/bin/env bash
# Usage: install-deps.sh [windows|windows64|msvc]
# Installs the Debian packages the build and the tests need, when any is missing.
# "windows" adds the 32-bit MinGW-w64 cross compiler, GoogleTest's sources and
# Wine with its 32-bit loader, and where the kernel refuses 32-bit programs
# runs them under qemu-i386 (see run_32bit_programs); "windows64" adds the
# 64-bit compiler and wine64; "msvc" adds clang-cl, lld-link and the LLVM
# tools, Wine's 32-bit DLLs and headers (libwine-dev:i386) and Wine with its
# 32-bit loader, for the build in Microsoft's ABI (cmake/clang-cl-i686.cmake).
set -euo pipefail

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

# Installs those of the given packages that are missing.
install_missing() {
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0

  echo "Installing: ${missing[*]}"
  # Wine's 32-bit loader is an i386 package.
  if [[ " ${missing[*]} " == *":i386 "* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386
  fi
  apt_get update -qq
  apt_get install -y -qq --no-install-recommends "${missing[@]}"
}

# Runs apt-get with the arguments given. Another apt-get or dpkg (an unattended
# upgrade, a second build) may hold the package manager's locks (dpkg's, the
# package lists'): a run that fails on one is tried again every 10 seconds,
# for at most lock_timeout seconds in all, saying so on standard error, rather
# than failing at once. (apt-get's own DPkg::Lock::Timeout waits without a
# word under -qq, and for dpkg's lock only.)
lock_timeout=600
apt_get() {
  local waited=0 errors
  errors=$(mktemp)
  while true; do
    if $sudo env DEBIAN_FRONTEND=noninteractive apt-get "$@" \
      2> >(tee "$errors" >&2); then
      rm -f "$errors"
      return 0
    fi
    if ! grep -q "Could not get lock" "$errors" || [ "$waited" -ge "$lock_timeout" ]; then
      rm -f "$errors"
      return 1
    fi
    echo "Waiting for the package manager, whose lock another process holds" \
      "(${waited}s of at most ${lock_timeout}s)" >&2
    sleep 10
    waited=$((waited + 10))
  done
}

# Wine's 32-bit loader is a 32-bit Linux program. A kernel built without
# 32-bit support refuses it ("Exec format error"); there the loader runs under
# qemu-i386, which the kernel starts for every i386 program once the format
# is registered with binfmt_misc. Flag F opens the interpreter at registration,
# so it also serves programs in other mount namespaces.
run_32bit_programs() {
  local binfmt=/proc/sys/fs/binfmt_misc answer entry
  if answer=$(/usr/lib/wine/wine --version 2>&1) || [[ "$answer" != *"Exec format error"* ]]; then
    return 0
  fi
  install_missing qemu-user-static
  if [ ! -e "$binfmt/register" ]; then
    echo "Mounting binfmt_misc at $binfmt"
    $sudo mount -t binfmt_misc binfmt_misc "$binfmt" || return 0
  fi
  # An entry whose magic is a 32-bit little-endian ELF header for machine 3 (i386).
  for entry in "$binfmt"/*; do
    if grep -qE '^magic 7f454c460101.*0300$' "$entry" 2>/dev/null; then
      echo "The kernel refuses Wine's 32-bit loader, although binfmt_misc has an i386 entry: $entry"
      return 0
    fi
  done
  echo "The kernel refuses 32-bit programs: registering i386 ELF programs with binfmt_misc" \
    "($binfmt/qemu-i386) to run under /usr/bin/qemu-i386-static"
  # Magic and mask of an i386 ELF executable or shared object (e_ident, e_type, e_machine).
  # A failure leaves Wine's 32-bit loader refused, which build.sh reports.
  printf '%s' ':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386-static:F' |
    $sudo tee "$binfmt/register" >/dev/null || true
}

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
  clang-format-14  # scripts/check-format.sh
  lintian   # tests/package_install.sh: the Debian packages' check
  man-db    # tests/package_install.sh: man tavrel
  pkgconf   # tests/package_install.sh: the host built with pkg-config
)

case "${1:-}" in
  "") install_missing "${packages[@]}" ;;
  windows)
    install_missing "${packages[@]}" g++-mingw-w64-i686-posix binutils-mingw-w64-i686 googletest wine wine32:i386 wine32-preloader:i386
    run_32bit_programs
    ;;
  msvc)
    install_missing "${packages[@]}" clang-14 lld-14 llvm-14 libwine-dev:i386 wine wine32:i386 wine32-preloader:i386
    run_32bit_programs
    ;;
  windows64) install_missing "${packages[@]}" g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 googletest wine wine64 ;;
  *)
    echo "usage: $0 [windows|windows64|msvc]" >&2
    exit 2
    ;;
esac
