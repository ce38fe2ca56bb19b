#!/usr/bin/env bash
# ./build.sh run   installs what is missing, builds, and shows a bundled sample with the tavrel tool
# ./build.sh test  installs what is missing, checks the sources' format, builds with sanitizers, and runs
#                  every test (each kernel's SSE2 and portable bodies); builds the library on the
#                  portable kernels; checks the Debian packages of a Release build with lintian and
#                  installs, uses and purges them (as root)
# ./build.sh windows  installs what is missing, cross-builds the 32-bit Windows DLLs, and runs
#                     their tests under Wine (under qemu where the kernel refuses 32-bit programs;
#                     from a 64-bit build where neither runs them)
# ./build.sh msvc     installs what is missing, builds the DLLs in Microsoft's C++ ABI with clang-cl
#                     (cmake/clang-cl-i686.cmake), checks their exports and imports, and runs the
#                     example host and tavrel_host_check under 32-bit Wine (minutes under qemu)
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc)

# Configures and builds `build` with the toolchain file `toolchain` and the
# CMake options that follow.
windows_build() {
  local build=$1 toolchain=$2
  shift 2
  cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" "$@"
  cmake --build "$build" -j"$jobs"
}

# Whether i386 programs run under qemu: binfmt_misc has an enabled entry whose
# interpreter is qemu-i386 (scripts/install-deps.sh registers one where the
# kernel refuses them).
i386_under_qemu() {
  local entry
  for entry in /proc/sys/fs/binfmt_misc/*; do
    grep -qx enabled "$entry" 2>/dev/null && grep -q '^interpreter .*qemu-i386' "$entry" && return 0
  done
  return 1
}

# Runs the tests of `build` under the Wine loader `wine`, in a Wine prefix of
# the build's own unless WINEPREFIX names one; `emulated` is yes when Wine's
# 32-bit loader runs under qemu.
windows_test() {
  local build=$1 wine=$2 emulated=${3:-no}
  export WINEPREFIX=${WINEPREFIX:-$PWD/$build/wine}
  # Wine's own diagnostics stay out of the test output unless asked for.
  export WINEDEBUG=${WINEDEBUG:--all}
  # One wine server for the whole run: one that stops between two tests resets
  # the connection of a test starting just then.
  mkdir -p "$WINEPREFIX"
  wineserver -p
  trap 'wineserver -k' EXIT
  # Sets up a fresh prefix (without Mono and Gecko) and starts Wine's own
  # services before any test: services started by a test would inherit its
  # output and keep ctest waiting for them.
  WINEDLLOVERRIDES="mscoree,mshtml=" "$wine" wineboot -i >/dev/null 2>&1
  if [ "$emulated" = yes ]; then
    # Wine's preloader is a program whose parts lie at both ends of the low
    # 2 GiB; qemu reserves everything between them, which leaves a Windows
    # program about 100 MB. Without it, Wine reserves its own address space
    # (a minute or two of emulation per process) and the DLL has its 2 GiB.
    export WINELOADERNOEXEC=1
  fi
  ctest --test-dir "$build" -j"$jobs" --output-on-failure
}

# Runs the program `exe` of the Microsoft-ABI build `build` under 32-bit Wine
# from the folder `folder`.
msvc_run() {
  local build=$1 exe=$2 folder=$3
  local program=$PWD/$build/bin/$exe
  (cd "$folder" && /usr/lib/wine/wine "$program")
}

if [ "${1:-run}" = windows ] || [ "${1:-run}" = msvc ]; then
  bash scripts/install-deps.sh "$1"
else
  bash scripts/install-deps.sh
fi

case "${1:-run}" in
  run)
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTAVREL_BUILD_TESTS=OFF >/dev/null
    cmake --build build -j"$jobs" >/dev/null
    build/tools/tavrel/tavrel show examples/cities-utf8.csv
    ;;
  test)
    bash scripts/check-format.sh
    cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVREL_SANITIZE=ON
    cmake --build build-test -j"$jobs"
    ctest --test-dir build-test -j"$jobs" --output-on-failure
    # Every body of the kernels, SSE2 and portable, is compiled and tested in
    # build-test above (tests/KernelBodies.h), and the portable bodies touch no
    # memory that the SSE2 ones leave alone, so a second sanitizer build
    # running every test through the portable bodies doubled this command's
    # time for no check of its own (on two shared cores: 940 s of processor
    # time to build, 7 minutes of tests; the library alone, 45 s).
    # What TAVREL_PORTABLE_KERNELS changes is only which bodies the library
    # calls: a Release build of the library with it checks that it compiles.
    cmake -S . -B build-portable -DCMAKE_BUILD_TYPE=Release -DTAVREL_PORTABLE_KERNELS=ON \
      -DTAVREL_BUILD_TESTS=OFF -DTAVREL_BUILD_EXAMPLES=OFF -DTAVREL_BUILD_TOOLS=OFF -DTAVREL_BUILD_FUZZERS=OFF \
      -DTAVREL_INSTALL=OFF >/dev/null
    cmake --build build-portable --target Tavrel -j"$jobs"
    # The Debian packages of a Release build: lintian, installed with apt-get,
    # used by hosts, purged (as root only; skipped with a message otherwise).
    bash tests/package_install.sh build-release
    ;;
  windows)
    if /usr/lib/wine/wine --version >/dev/null 2>&1; then
      if i386_under_qemu; then
        echo "32-bit programs run under qemu here: each test program runs as one test (TAVREL_TEST_WHOLE_PROGRAMS)," \
          "since Wine takes a minute or more to start each process."
        windows_build build-windows cmake/mingw-w64-i686.cmake -DTAVREL_TEST_WHOLE_PROGRAMS=ON
        windows_test build-windows /usr/lib/wine/wine yes
      else
        windows_build build-windows cmake/mingw-w64-i686.cmake -DTAVREL_TEST_WHOLE_PROGRAMS=OFF
        windows_test build-windows /usr/lib/wine/wine
      fi
    else
      echo "Neither this machine nor qemu-i386 runs Wine's 32-bit loader: the tests run from a 64-bit build" \
        "of the same sources under wine64."
      windows_build build-windows cmake/mingw-w64-i686.cmake
      bash scripts/install-deps.sh windows64
      windows_build build-windows64 cmake/mingw-w64-x86_64.cmake
      windows_test build-windows64 /usr/lib/wine/wine64
    fi
    ;;
  msvc)
    # Microsoft's standard library headers: TAVREL_MSVC_STL_INCLUDE, else beside the checkout.
    windows_build build-msvc cmake/clang-cl-i686.cmake -DCMAKE_BUILD_TYPE=Release -DTAVREL_BUILD_TESTS=OFF \
      -DTAVREL_BUILD_FUZZERS=OFF -DTAVREL_BUILD_HOST_CHECK=ON \
      ${TAVREL_MSVC_STL_INCLUDE:+-DTAVREL_MSVC_STL_INCLUDE="$TAVREL_MSVC_STL_INCLUDE"}
    bash tests/check_msvc_exports.sh build-msvc/bin/Tavrel.dll
    bash tests/check_imports.sh build-msvc/bin vcruntime140.dll ucrtbase.dll msvcp140.dll kernel32.dll ntdll.dll
    bash tests/check_dll_security.sh build-msvc/bin/Tavrel.dll build-msvc/bin/Scrim.dll build-msvc/bin/Tallis.dll
    if ! /usr/lib/wine/wine --version >/dev/null 2>&1; then
      echo "Neither this machine nor qemu-i386 runs Wine's 32-bit loader: the programs are built, not run." >&2
      exit 1
    fi
    export WINEPREFIX=${WINEPREFIX:-$PWD/build-msvc/wine}
    export WINEDEBUG=${WINEDEBUG:--all}
    mkdir -p "$WINEPREFIX"
    wineserver -p
    trap 'wineserver -k' EXIT
    WINEDLLOVERRIDES="mscoree,mshtml=" /usr/lib/wine/wine wineboot -i >/dev/null 2>&1
    # See windows_test.
    i386_under_qemu && export WINELOADERNOEXEC=1
    # The example host reads examples/prices-cp1252.csv and writes prices-utf16.csv where it runs.
    rm -rf build-msvc/run && mkdir -p build-msvc/run/examples
    cp examples/prices-cp1252.csv build-msvc/run/examples/
    echo "The example host under Wine:"
    msvc_run build-msvc tavrel_host.exe build-msvc/run
    echo "tavrel_host_check under Wine:"
    msvc_run build-msvc tavrel_host_check.exe build-msvc/run
    ;;
  *)
    echo "usage: $0 run|test|windows|msvc" >&2
    exit 2
    ;;
esac
