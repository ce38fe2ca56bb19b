// Stands in for the Universal C Runtime's corecrt.h over Wine's, adding what
// Microsoft's standard library takes from it: the conversion state _Mbstatet
// (8 bytes, as in Microsoft's ABI; wchar.h makes it mbstate_t) and the
// report of an invalid parameter.

#pragma once

#include_next <corecrt.h>

#ifndef _MBSTATET_DEFINED
#define _MBSTATET_DEFINED
typedef struct _Mbstatet {
  unsigned long _Wchar;
  unsigned short _Byte;
  unsigned short _State;
} _Mbstatet;
#endif

#ifdef __cplusplus
extern "C" {
#endif
_ACRTIMP __declspec(noreturn) void __cdecl _invalid_parameter_noinfo_noreturn(void);
#ifdef __cplusplus
}
#endif
#define _CRT_SECURE_INVALID_PARAMETER(expression) _invalid_parameter_noinfo_noreturn()
