#!/usr/bin/env bash
# Usage: check-format.sh [--fix]
# Fails, naming each file, where a C++ source or header of the tree differs
# from .clang-format; --fix rewrites them instead. clang-format 14 is the
# version the tree is formatted with: others break some lines differently.
set -euo pipefail
cd "$(dirname "$0")/.."

format=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$format" ]; then
  echo "check-format.sh: clang-format 14 is not installed (scripts/install-deps.sh installs it)" >&2
  exit 1
fi

# The tracked files in a checkout; every C++ file in a tree without Git.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.h' '*.cpp')
else
  mapfile -t files < <(find . -path ./build\* -prune -o \( -name '*.h' -o -name '*.cpp' \) -print)
fi

if [ "${1:-}" = --fix ]; then
  "$format" -i "${files[@]}"
  exit 0
fi
differing=()
for file in "${files[@]}"; do
  "$format" --dry-run --Werror "$file" >/dev/null 2>&1 || differing+=("$file")
done
if [ ${#differing[@]} -gt 0 ]; then
  echo "These files differ from .clang-format (scripts/check-format.sh --fix formats them):" >&2
  printf '  %s\n' "${differing[@]}" >&2
  exit 1
fi
echo "Every C++ file (${#files[@]}) matches .clang-format."
