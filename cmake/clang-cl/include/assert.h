// Stands in for the Universal C Runtime's assert.h over Wine's, adding the
// wide-character report _wassert, which Wine's header leaves out
// (ucrtbase.dll exports it).

#include_next <assert.h>

#ifndef TAVREL_MSVC_ASSERT_H_
#define TAVREL_MSVC_ASSERT_H_

#ifdef __cplusplus
extern "C" {
#endif

_ACRTIMP void __cdecl _wassert(const wchar_t* expression, const wchar_t* file, unsigned line);

#ifdef __cplusplus
}
#endif

#endif  // TAVREL_MSVC_ASSERT_H_
