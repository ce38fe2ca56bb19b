#!/usr/bin/env bash
# ./build.sh run   installs what is missing, builds, and shows a bundled sample with the tavrel tool
# ./build.sh test  installs what is missing, builds with sanitizers, and runs every test
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc)

bash scripts/install-deps.sh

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
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
