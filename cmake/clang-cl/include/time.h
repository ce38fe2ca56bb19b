// Stands in for the Universal C Runtime's time.h over Wine's, adding
// timespec and timespec_get, which Microsoft's standard library names and
// Wine's header leaves out (ucrtbase.dll exports _timespec64_get).

#pragma once

#include_next <time.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifndef TIME_UTC
#define TIME_UTC 1
#endif

struct _timespec64 {
  __time64_t tv_sec;
  long tv_nsec;
};
// time_t is 64 bits, as in the Universal C Runtime by default.
struct timespec {
  time_t tv_sec;
  long tv_nsec;
};

_ACRTIMP int __cdecl _timespec64_get(struct _timespec64* time, int base);

static inline int __cdecl timespec_get(struct timespec* const time, const int base) {
  return _timespec64_get((struct _timespec64*)time, base);
}

#ifdef __cplusplus
}
#endif
