#!/usr/bin/env bash
# Usage: check_dll_security.sh DLL...
# Fails unless each DLL's DllCharacteristics have DYNAMIC_BASE (Windows may
# load it at a random address, ASLR) and NX_COMPAT (its data is never run,
# DEP). Reads the PE header with $OBJDUMP, the target's objdump (default
# objdump, which reads pei-i386 on Debian).
set -euo pipefail

status=0
for dll in "$@"; do
  flags=$("${OBJDUMP:-objdump}" -p "$dll" | sed -n '/^DllCharacteristics/,/^[A-Z]/p' | grep -oE 'DYNAMIC_BASE|NX_COMPAT' |
    sort | tr '\n' ' ' || true)
  if [ "$flags" != "DYNAMIC_BASE NX_COMPAT " ]; then
    echo "$(basename "$dll"): DllCharacteristics lack DYNAMIC_BASE or NX_COMPAT (have: ${flags:-neither})"
    status=1
  else
    echo "$(basename "$dll"): DYNAMIC_BASE NX_COMPAT"
  fi
done
exit $status
