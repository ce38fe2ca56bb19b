#!/usr/bin/env bash
# Usage: package_install.sh BUILD
# The Debian packages as a user gets them: configures and builds a Release
# build for /usr in the folder BUILD, makes its Debian packages, fails on any
# error or warning lintian reports for them, installs them with apt-get, builds
# and runs a host with find_package(Tavrel) and another with pkg-config, runs
# the tool and its manual page, and purges the packages again. Installing
# needs root: elsewhere it says so and does nothing.
set -euo pipefail
# apt-get takes a .deb by a path with a slash in it, never by a bare name:
# the build's path is made absolute.
mkdir -p "$1"
build=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)

if [ "$(id -u)" -ne 0 ]; then
  echo "package_install.sh: skipped, installing the Debian packages needs root (run as root, e.g. in CI)" >&2
  exit 0
fi

cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DTAVREL_BUILD_TESTS=OFF -DTAVREL_BUILD_EXAMPLES=OFF -DTAVREL_BUILD_FUZZERS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
rm -rf "$build/packages"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$build/packages" >/dev/null
debs=("$build"/packages/*.deb)
packages=()
for deb in "${debs[@]}"; do
  packages+=("$(dpkg-deb --field "$deb" Package)")
done
deb_version=$(dpkg-deb --field "${debs[0]}" Version)
version=${deb_version%-*}

echo "lintian ${debs[*]##*/}:"
report=$(lintian "${debs[@]}" 2>&1 | grep -v 'running with root privileges' || true)
echo "${report:-(nothing)}"
if grep -qE '^[EW]: ' <<<"$report"; then
  echo "lintian reports errors or warnings" >&2
  exit 1
fi

# Whatever happens from here, the machine is left without the packages.
purge() {
  apt-get purge -y -qq -o DPkg::Lock::Timeout=600 "${packages[@]}" >/dev/null
  if dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null | grep -q ' installed$'; then
    echo "still installed after the purge: ${packages[*]}" >&2
    return 1
  fi
}
trap 'purge || exit 1' EXIT
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=600 "${debs[@]}" >/dev/null

echo "A host with find_package(Tavrel):"
ctest --build-and-test "$source_dir/tests/consumer" "$build/consumer-cmake" --build-generator "Unix Makefiles" \
  --test-command consumer >/dev/null
echo "  runs"

echo "A host with pkg-config (tavrel $(pkg-config --modversion tavrel), tallis):"
IFS=. read -r major minor patch <<<"$(pkg-config --modversion tavrel)"
# shellcheck disable=SC2046  # pkg-config gives separate flags
g++ -std=c++17 -DTAVREL_PACKAGE_VERSION_MAJOR="$major" -DTAVREL_PACKAGE_VERSION_MINOR="$minor" \
  -DTAVREL_PACKAGE_VERSION_PATCH="$patch" "$source_dir/tests/consumer/main.cpp" \
  $(pkg-config --cflags --libs tavrel tallis) -o "$build/consumer-pkg-config"
"$build/consumer-pkg-config"
echo "  runs"

echo "tavrel --version: $(tavrel --version)"
[ "$(tavrel --version)" = "tavrel $version" ]
man -P cat tavrel | grep -q '^NAME'
echo "man tavrel: shows the page"
