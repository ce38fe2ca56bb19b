// Stands in for the Universal C Runtime's wchar.h over Wine's: Wine's makes
// mbstate_t an int, Microsoft's is the 8-byte _Mbstatet, part of the layout of
// std::fpos. Wine's declarations that name it are hidden and redeclared with
// the real type; the functions Microsoft's standard library names from here
// but Wine leaves out are added.

#pragma once

#define mbstate_t __tavrel_wine_mbstate_t
#define mbrlen __tavrel_wine_mbrlen
#define mbrtowc __tavrel_wine_mbrtowc
#define mbsrtowcs __tavrel_wine_mbsrtowcs
#define wcrtomb __tavrel_wine_wcrtomb
#define wcsrtombs __tavrel_wine_wcsrtombs
#include_next <wchar.h>
#undef mbstate_t
#undef mbrlen
#undef mbrtowc
#undef mbsrtowcs
#undef wcrtomb
#undef wcsrtombs

#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef _Mbstatet mbstate_t;

_ACRTIMP size_t __cdecl mbrlen(const char*, size_t, mbstate_t*);
_ACRTIMP size_t __cdecl mbrtowc(wchar_t*, const char*, size_t, mbstate_t*);
_ACRTIMP size_t __cdecl mbsrtowcs(wchar_t*, const char**, size_t, mbstate_t*);
_ACRTIMP size_t __cdecl wcrtomb(char*, wchar_t, mbstate_t*);
_ACRTIMP size_t __cdecl wcsrtombs(char*, const wchar_t**, size_t, mbstate_t*);
_ACRTIMP int __cdecl fwide(FILE*, int);
_ACRTIMP int __cdecl mbsinit(const mbstate_t*);
_ACRTIMP long double __cdecl wcstold(const wchar_t*, wchar_t**);

static inline int __cdecl vfwscanf(FILE* file, const wchar_t* format, va_list args) {
  return __stdio_common_vfwscanf(_CRT_INTERNAL_LOCAL_SCANF_OPTIONS, file, format, NULL, args);
}
static inline int __cdecl vswscanf(const wchar_t* buffer, const wchar_t* format, va_list args) {
  return __stdio_common_vswscanf(_CRT_INTERNAL_LOCAL_SCANF_OPTIONS, buffer, (size_t)-1, format, NULL, args);
}
static inline int __cdecl vwscanf(const wchar_t* format, va_list args) {
  return vfwscanf(stdin, format, args);
}

#ifdef __cplusplus
}
#endif
