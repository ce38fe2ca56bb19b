// Stands in for the Windows SDK's winnt.h over Wine's. For 32-bit x86 Wine's
// defines the 64-bit and pointer-sized interlocked operations as inline
// functions under the names of compiler intrinsics, which clang-cl refuses
// to see redefined; here Wine's definitions get names of their own, and the
// names stay clang's intrinsics. WCHAR is wchar_t, as in the SDK, not Wine's
// own char16_t.

#pragma once

#ifndef WINE_UNICODE_NATIVE
#define WINE_UNICODE_NATIVE
#endif

#define _InterlockedAnd64 __tavrel_wine_InterlockedAnd64
#define _InterlockedCompareExchangePointer __tavrel_wine_InterlockedCompareExchangePointer
#define _InterlockedDecrement64 __tavrel_wine_InterlockedDecrement64
#define _InterlockedExchangeAdd64 __tavrel_wine_InterlockedExchangeAdd64
#define _InterlockedExchangePointer __tavrel_wine_InterlockedExchangePointer
#define _InterlockedIncrement64 __tavrel_wine_InterlockedIncrement64
#define _InterlockedOr64 __tavrel_wine_InterlockedOr64
#define _InterlockedXor64 __tavrel_wine_InterlockedXor64
#include_next <winnt.h>
#undef _InterlockedAnd64
#undef _InterlockedCompareExchangePointer
#undef _InterlockedDecrement64
#undef _InterlockedExchangeAdd64
#undef _InterlockedExchangePointer
#undef _InterlockedIncrement64
#undef _InterlockedOr64
#undef _InterlockedXor64
