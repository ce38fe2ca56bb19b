#!/usr/bin/env bash
# Usage: check_imports.sh FOLDER SYSTEM_DLL...
# Fails unless each DLL in FOLDER imports only DLLs that are in FOLDER too or
# are among the given DLLs of Windows itself: a package whose DLLs need one it
# lacks cannot run a host. Reads the import tables with $OBJDUMP, the
# target's objdump (default objdump).
set -euo pipefail
folder=$1
shift

status=0
dlls=0
for dll in "$folder"/*.dll; do
  dlls=$((dlls + 1))
  for import in $("${OBJDUMP:-objdump}" -p "$dll" | sed -n 's/^\s*DLL Name: //p'); do
    [ -e "$folder/$import" ] && continue
    printf '%s\n' "$@" | grep -qixF -- "$import" && continue
    echo "$(basename "$dll") imports $import, which is neither in $folder nor part of Windows"
    status=1
  done
done
[ $status -eq 0 ] && echo "imports of $dlls DLLs: each other and $*"
exit $status
