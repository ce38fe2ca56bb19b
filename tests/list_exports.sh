#!/usr/bin/env bash
# Usage: list_exports.sh LIBRARY
# Prints the demangled names a shared library exports, one a line: the dynamic
# symbols of an ELF library, the export table of a Windows DLL (read with
# $OBJDUMP, the target's objdump, default objdump).
set -euo pipefail
library=$1

case "$library" in
  *.dll)
    "${OBJDUMP:-objdump}" -p "$library" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' |
      sed -n 's/^\s*\[ *[0-9]*\] //p' | c++filt
    ;;
  *)
    nm -D --defined-only -C "$library" | cut -d' ' -f3-
    ;;
esac
