// Stands in for the Universal C Runtime's stdio.h over Wine's, adding the
// v*scanf functions that Wine's leaves out and Microsoft's standard library
// names (inline over the runtime's __stdio_common_* entry points, as the
// Universal C Runtime defines them).

#pragma once

#include_next <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

static inline int __cdecl vfscanf(FILE* file, const char* format, va_list args) {
  return __stdio_common_vfscanf(_CRT_INTERNAL_LOCAL_SCANF_OPTIONS, file, format, NULL, args);
}
static inline int __cdecl vsscanf(const char* buffer, const char* format, va_list args) {
  return __stdio_common_vsscanf(_CRT_INTERNAL_LOCAL_SCANF_OPTIONS, buffer, (size_t)-1, format, NULL, args);
}
static inline int __cdecl vscanf(const char* format, va_list args) { return vfscanf(stdin, format, args); }

#ifdef __cplusplus
}
#endif
