#!/usr/bin/env bash
# Usage: package_deb.sh CPACK CONFIG OUT ROOT
# Makes the Debian package of the build whose CPack configuration is CONFIG in
# the folder OUT and unpacks it into the scratch root ROOT, both emptied first.
# Fails unless dpkg-shlibdeps named the C and C++ runtimes as dependencies.
set -euo pipefail
cpack=$1 config=$2 out=$3 root=$4

rm -rf "$out" "$root"
"$cpack" --config "$config" -G DEB -B "$out"
debs=("$out"/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "expected one .deb in $out, found: ${debs[*]}" >&2
  exit 1
fi
dpkg-deb --info "${debs[0]}"
dpkg-deb --contents "${debs[0]}"

depends=$(dpkg-deb --field "${debs[0]}" Depends)
for runtime in libc6 libstdc++6; do
  if ! [[ "$depends" =~ (^|, )"$runtime"( |,|$) ]]; then
    echo "Depends lacks $runtime: $depends" >&2
    exit 1
  fi
done
dpkg -x "${debs[0]}" "$root"
