#!/usr/bin/env bash
# Usage: check_msvc_exports.sh Tavrel.dll
# Fails unless a Tavrel.dll built with Microsoft's compiler (or clang-cl in its
# place) exports exactly ZCSVTable and CreateCSVTableObject under Microsoft's
# decoration, which hosts built with that compiler link against. Reads the
# export table with $OBJDUMP (default objdump).
set -euo pipefail
library=$1

exported=$("${OBJDUMP:-objdump}" -p "$library" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' |
  sed -n 's/^\s*\[ *[0-9]*\] //p' | sort)

# The members of ZCSVTable (__thiscall, QAE; _Reserve is private, AAE; the
# destructor virtual, UAE), its virtual table, and the factory (__cdecl, YA).
expected=$(sort <<'NAMES'
??0ZCSVTable@@QAE@XZ
??0ZCSVTable@@QAE@II@Z
??0ZCSVTable@@QAE@ABV0@@Z
??1ZCSVTable@@UAE@XZ
??4ZCSVTable@@QAEAAV0@ABV0@@Z
??_7ZCSVTable@@6B@
?Init@ZCSVTable@@QAEXII@Z
?Clear@ZCSVTable@@QAEXXZ
?AddRow@ZCSVTable@@QAEXXZ
?AddColumn@ZCSVTable@@QAEXXZ
?Get@ZCSVTable@@QAEPB_WII@Z
?Set@ZCSVTable@@QAE_NIIPB_W@Z
?IsEmpty@ZCSVTable@@QAE_NXZ
?Load@ZCSVTable@@QAE_NPB_W@Z
?MaxRows@ZCSVTable@@QAEIXZ
?MaxColumns@ZCSVTable@@QAEIXZ
?GetSeparator@ZCSVTable@@QAE_WH@Z
?SetSeparator@ZCSVTable@@QAEXH@Z
?GetSeparatorID@ZCSVTable@@QAEHXZ
?Save@ZCSVTable@@QAE_NPB_W@Z
?_Reserve@ZCSVTable@@AAEXI@Z
?CreateCSVTableObject@@YAPAVZCSVTable@@XZ
NAMES
)

if [ "$exported" != "$expected" ]; then
  echo "exports of $library differ from ZCSVTable and its factory (< expected, > exported):"
  diff <(echo "$expected") <(echo "$exported") || true
  exit 1
fi
echo "exports of $(basename "$library"): $(wc -l <<<"$exported") symbols, ZCSVTable and its factory in Microsoft's decoration"
