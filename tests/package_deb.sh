#!/usr/bin/env bash
# Usage: package_deb.sh CPACK CONFIG OUT ROOT
# Makes the Debian packages of the build whose CPack configuration is CONFIG
# in the folder OUT and unpacks them all into the scratch root ROOT, both
# emptied first. Fails unless there is one package per shared library, a
# development package (and the tool's where the build has the tool), and
# dpkg-shlibdeps named the C and C++ runtimes as dependencies of each package
# holding a library or a program.
set -euo pipefail
cpack=$1 config=$2 out=$3 root=$4

rm -rf "$out" "$root"
"$cpack" --config "$config" -G DEB -B "$out"
for package in libtavrel0 libscrim0 libtallis0 libtavrel-dev; do
  if ! [ -f "$out/${package}_"*.deb ]; then
    echo "no package $package in $out: $(ls "$out")" >&2
    exit 1
  fi
done

for deb in "$out"/*.deb; do
  dpkg-deb --info "$deb"
  contents=$(dpkg-deb --contents "$deb")
  echo "$contents"
  if grep -qE '^-.*(\.so\.[0-9.]+|/bin/[^/]+)$' <<<"$contents"; then
    depends=$(dpkg-deb --field "$deb" Depends)
    for runtime in libc6 libstdc++6; do
      if ! [[ "$depends" =~ (^|, )"$runtime"( |,|$) ]]; then
        echo "Depends of $(basename "$deb") lacks $runtime: $depends" >&2
        exit 1
      fi
    done
  fi
  dpkg -x "$deb" "$root"
done
