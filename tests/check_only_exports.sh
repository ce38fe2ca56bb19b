#!/usr/bin/env bash
# Usage: check_only_exports.sh LIBRARY SYMBOL...
# Fails unless the shared library exports exactly the given (demangled) symbols.
# A Windows DLL is read with $OBJDUMP (see list_exports.sh).
set -euo pipefail
library=$1
shift

exported=$("$(dirname "$0")/list_exports.sh" "$library" | sort -u)
expected=$(printf '%s\n' "$@" | sort -u)

if [ "$exported" != "$expected" ]; then
  echo "exports of $library differ from the expected list (< expected, > exported):"
  diff <(echo "$expected") <(echo "$exported") || true
  exit 1
fi
echo "exports of $(basename "$library"): $(wc -l <<<"$exported") symbols, as expected"
