// Stands in for Visual Studio's vcruntime.h, which the Microsoft C++ standard
// library headers include first: the runtime's declaration macros and basic
// types, for the check build with clang-cl (cmake/clang-cl-i686.cmake).
// Types come from Wine's corecrt.h; only what those headers use is here.

#pragma once
#define _VCRUNTIME_H

#include <sal.h>
#include <vadefs.h>

#define _CRT_PACKING 8
// The language version the standard library offers, from clang-cl's /std.
#ifndef _HAS_CXX17
#define _HAS_CXX17 (_MSVC_LANG > 201402L)
#endif
#ifndef _HAS_CXX20
#define _HAS_CXX20 (_HAS_CXX17 && _MSVC_LANG > 201703L)
#endif
#ifndef _HAS_CXX23
#define _HAS_CXX23 (_HAS_CXX20 && _MSVC_LANG > 202002L)
#endif
#ifndef _HAS_NODISCARD
#define _HAS_NODISCARD 1
#endif
#if _HAS_NODISCARD
#define _NODISCARD [[nodiscard]]
#else
#define _NODISCARD
#endif
#ifndef _HAS_EXCEPTIONS
#define _HAS_EXCEPTIONS 1
#endif

#ifdef __cplusplus
#define _CRT_BEGIN_C_HEADER __pragma(pack(push, _CRT_PACKING)) extern "C" {
#define _CRT_END_C_HEADER \
  }                       \
  __pragma(pack(pop))
#else
#define _CRT_BEGIN_C_HEADER __pragma(pack(push, _CRT_PACKING))
#define _CRT_END_C_HEADER __pragma(pack(pop))
#endif

#define _VCRTIMP __declspec(dllimport)
// What msvcp140.dll (and, for the satellites, msvcp140_1.dll and
// msvcp140_2.dll) exports for Microsoft's standard library: functions are
// reached through the import libraries' thunks, data through _CRTIMP2_IMPORT.
#define _CRTIMP2
#define _CRT_SATELLITE_1
#define _CRT_SATELLITE_2
// The ids of codecvt<char16_t> and codecvt<char32_t>, in a satellite DLL.
#define _CRT_SATELLITE_CODECVT_IDS
#define _CRT_SATELLITE_CODECVT_IDS_NOIMPORT
#define _MRTIMP2
// Only for the .NET runtime's code.
#define _PGLOBAL
#define _VCRT_ALLOCATOR __declspec(allocator)
#define _VCRT_RESTRICT __declspec(restrict)
#define _VCRT_NOALIAS __declspec(noalias)
#define _CRTALLOCATOR __declspec(allocator)
#define _CRTRESTRICT __declspec(restrict)
#define _CRT_GUARDOVERFLOW
#define _CRT_HYBRIDPATCHABLE
#define _CRT_JIT_INTRINSIC
#define _CRT_UNUSED(x) (void)x

#define __CLR_OR_THIS_CALL
#define __CLRCALL_OR_CDECL __cdecl
#define __CLRCALL_PURE_OR_CDECL __cdecl
#define __CRTDECL __cdecl

#define _CRT_STRINGIZE_(x) #x
#define _CRT_STRINGIZE(x) _CRT_STRINGIZE_(x)
#define _CRT_WIDE_(s) L##s
#define _CRT_WIDE(s) _CRT_WIDE_(s)
#define _CRT_CONCATENATE_(a, b) a##b
#define _CRT_CONCATENATE(a, b) _CRT_CONCATENATE_(a, b)
#define _CRT_APPEND(a, b) _CRT_CONCATENATE(a, b)

#define _CRT_DEPRECATE_TEXT(text) __declspec(deprecated(text))
#define _CRT_INSECURE_DEPRECATE(replacement)
#define _CRT_INSECURE_DEPRECATE_MEMORY(replacement)

#include <corecrt.h>
