// Stands in for the Universal C Runtime's stdlib.h over Wine's. On i386 Wine's
// turns div and ldiv into macros over helpers of its own, which break the
// overloads Microsoft's standard library declares; here they are the
// runtime's functions, whose 8-byte results come back in registers in
// Microsoft's ABI. atexit belongs to each module, not to the runtime DLL, as
// in the Universal C Runtime's header (the start-up defines it). Adds
// quick_exit and at_quick_exit, which Wine's leaves out, and the error
// numbers Microsoft's standard library expects with it.

#pragma once

#include <errno.h>

// Wine's helpers declare the functions with another type: they get other
// names, and stay unused.
#define div __tavrel_wine_div
#define ldiv __tavrel_wine_ldiv
#define atexit __tavrel_wine_atexit
#include_next <stdlib.h>
#undef div
#undef ldiv
#undef atexit

#ifdef __cplusplus
extern "C" {
#endif

_ACRTIMP div_t __cdecl div(int, int);
_ACRTIMP ldiv_t __cdecl ldiv(long, long);
int __cdecl atexit(void(__cdecl*)(void));
int __cdecl at_quick_exit(void(__cdecl*)(void));
_ACRTIMP __declspec(noreturn) void __cdecl quick_exit(int);

#ifdef __cplusplus
}
#endif
