#!/usr/bin/env bash
# ./build.sh run   installs what is missing, builds, and shows a bundled sample with the tavrel tool
# ./build.sh test  installs what is missing, builds with sanitizers, and runs every test
# ./build.sh windows  installs what is missing, cross-builds the 32-bit Windows DLLs, and runs
#                     the tests under Wine (from a 64-bit build where 32-bit programs cannot run)
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc)

windows_build() {
  local build=$1 toolchain=$2
  cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain"
  cmake --build "$build" -j"$jobs"
}

windows_test() {
  local build=$1 wine=$2
  # Wine's own diagnostics stay out of the test output unless asked for.
  export WINEDEBUG=${WINEDEBUG:--all}
  # One wine server for the whole run: one that stops between two tests resets
  # the connection of a test starting just then.
  mkdir -p "${WINEPREFIX:-$HOME/.wine}"
  wineserver -p
  trap 'wineserver -k' EXIT
  # Sets up a fresh prefix (without Mono and Gecko) and starts Wine's own
  # services before any test: services started by a test would inherit its
  # output and keep ctest waiting for them.
  WINEDLLOVERRIDES="mscoree,mshtml=" "$wine" wineboot -i >/dev/null 2>&1
  ctest --test-dir "$build" -j"$jobs" --output-on-failure
}

if [ "${1:-run}" = windows ]; then
  bash scripts/install-deps.sh windows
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
    cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVREL_SANITIZE=ON
    cmake --build build-test -j"$jobs"
    ctest --test-dir build-test -j"$jobs" --output-on-failure
    # The tests again through the portable kernels, which builds for processors
    # without SSE2 take. Hosts that build or install a Tavrel of their own
    # (subproject, package.*) and the example host have nothing to add here.
    cmake -S . -B build-test-portable -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVREL_SANITIZE=ON \
      -DTAVREL_PORTABLE_KERNELS=ON -DTAVREL_INSTALL=OFF -DTAVREL_BUILD_EXAMPLES=OFF
    cmake --build build-test-portable -j"$jobs"
    ctest --test-dir build-test-portable -j"$jobs" --output-on-failure --exclude-regex '^subproject$'
    ;;
  windows)
    windows_build build-windows cmake/mingw-w64-i686.cmake
    if /usr/lib/wine/wine --version >/dev/null 2>&1; then
      windows_test build-windows /usr/lib/wine/wine
    else
      echo "This machine cannot run 32-bit programs (nor so Wine's 32-bit loader): the tests run" \
        "from a 64-bit build of the same sources under wine64."
      bash scripts/install-deps.sh windows64
      windows_build build-windows64 cmake/mingw-w64-x86_64.cmake
      windows_test build-windows64 /usr/lib/wine/wine64
    fi
    ;;
  *)
    echo "usage: $0 run|test|windows" >&2
    exit 2
    ;;
esac
