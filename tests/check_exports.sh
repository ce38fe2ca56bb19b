#!/usr/bin/env bash
# Fails unless the shared library exports ZCSVTable whole and CreateCSVTableObject, and nothing else.
# A Windows DLL is read with $OBJDUMP (see list_exports.sh).
set -euo pipefail
library=$1

exported=$("$(dirname "$0")/list_exports.sh" "$library")

# ZChar is wchar_t on Windows, char16_t elsewhere.
zchar=char16_t
[[ "$library" == *.dll ]] && zchar=wchar_t

required=(
  "CreateCSVTableObject()"
  "vtable for ZCSVTable"
  "typeinfo for ZCSVTable"
  "ZCSVTable::ZCSVTable()"
  "ZCSVTable::ZCSVTable(unsigned int, unsigned int)"
  "ZCSVTable::ZCSVTable(ZCSVTable const&)"
  "ZCSVTable::operator=(ZCSVTable const&)"
  "ZCSVTable::~ZCSVTable()"
  "ZCSVTable::Init(unsigned int, unsigned int)"
  "ZCSVTable::Clear()"
  "ZCSVTable::AddRow()"
  "ZCSVTable::AddColumn()"
  "ZCSVTable::Get(unsigned int, unsigned int)"
  "ZCSVTable::Set(unsigned int, unsigned int, $zchar const*)"
  "ZCSVTable::IsEmpty()"
  "ZCSVTable::Load($zchar const*)"
  "ZCSVTable::MaxRows()"
  "ZCSVTable::MaxColumns()"
  "ZCSVTable::GetSeparator(int)"
  "ZCSVTable::SetSeparator(int)"
  "ZCSVTable::GetSeparatorID()"
  "ZCSVTable::Save($zchar const*)"
  "ZCSVTable::_Reserve(unsigned int)"
)
# A DLL does not export the name string its typeinfo points to.
[[ "$library" == *.dll ]] || required+=("typeinfo name for ZCSVTable")

status=0
for symbol in "${required[@]}"; do
  if ! grep -qxF -- "$symbol" <<<"$exported"; then
    echo "missing export: $symbol"
    status=1
  fi
done

allowed='^(ZCSVTable::.*|(vtable|typeinfo|typeinfo name) for ZCSVTable|CreateCSVTableObject\(\))$'
if unexpected=$(grep -vE "$allowed" <<<"$exported"); then
  echo "unexpected exports:"
  echo "$unexpected"
  status=1
fi

[ $status -eq 0 ] && echo "exports: $(wc -l <<<"$exported") symbols, all of ZCSVTable and its factory"
exit $status
