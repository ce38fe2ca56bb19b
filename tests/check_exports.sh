#!/usr/bin/env bash
# Fails unless the shared library exports ZCSVTable whole and CreateCSVTableObject, and nothing else.
set -euo pipefail
library=$1

exported=$(nm -D --defined-only -C "$library" | cut -d' ' -f3-)

required=(
  "CreateCSVTableObject()"
  "vtable for ZCSVTable"
  "typeinfo for ZCSVTable"
  "typeinfo name for ZCSVTable"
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
  "ZCSVTable::Set(unsigned int, unsigned int, char16_t const*)"
  "ZCSVTable::IsEmpty()"
  "ZCSVTable::Load(char16_t const*)"
  "ZCSVTable::MaxRows()"
  "ZCSVTable::MaxColumns()"
  "ZCSVTable::GetSeparator(int)"
  "ZCSVTable::SetSeparator(int)"
  "ZCSVTable::GetSeparatorID()"
  "ZCSVTable::Save(char16_t const*)"
  "ZCSVTable::_Reserve(unsigned int)"
)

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
