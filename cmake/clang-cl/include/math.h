// Stands in for the Universal C Runtime's math.h over Wine's, adding what
// Microsoft's standard library takes from it and Wine's leaves out:
// float_t and double_t; the long double functions, which in Microsoft's ABI
// (long double is double) forward to the double ones, as the Universal C
// Runtime's do; the few double and float functions Wine does not declare;
// and, for C++, the classification and comparison functions as overloads
// instead of Wine's macros.

#pragma once

#include_next <math.h>

#ifdef __cplusplus
extern "C" {
#endif

// Each is the type itself, so a value declared float_t or double_t is held and computed in float
// or double, never in a wider type.
typedef float float_t;
typedef double double_t;

// Declared with _ACRTIMP, so calls go through the runtime DLL's imports. The forwarders below
// (erfcl, fmal, nanl) need these declarations to come first.
_ACRTIMP double __cdecl erfc(double);
_ACRTIMP float __cdecl erfcf(float);
_ACRTIMP double __cdecl fma(double, double, double);
_ACRTIMP float __cdecl fmaf(float, float, float);
_ACRTIMP double __cdecl nan(const char*);
_ACRTIMP float __cdecl nanf(const char*);
// The long double parameter is a double in this ABI, which is also why nexttowardl further down
// can use nextafter.
_ACRTIMP double __cdecl nexttoward(double, long double);
_ACRTIMP float __cdecl nexttowardf(float, long double);

// Makes the long double form of a one-argument function by name pasting:
// TAVREL_LONG_DOUBLE_1(sqrt) gives sqrtl(x) returning sqrt((double)x). The casts lose nothing
// because long double and double share a layout here. Static inline gives each translation unit
// its own copy, so no definitions clash at link time.
#define TAVREL_LONG_DOUBLE_1(name) \
  static inline long double __cdecl name##l(long double x) { return name((double)x); }
// The two-argument form: TAVREL_LONG_DOUBLE_2(pow) gives powl(x, y) returning pow((double)x,
// (double)y).
#define TAVREL_LONG_DOUBLE_2(name)                                          \
  static inline long double __cdecl name##l(long double x, long double y) { \
    return name((double)x, (double)y);                                      \
  }
// clang-format off
TAVREL_LONG_DOUBLE_1(acos) TAVREL_LONG_DOUBLE_1(asin) TAVREL_LONG_DOUBLE_1(atan)
TAVREL_LONG_DOUBLE_1(ceil) TAVREL_LONG_DOUBLE_1(cos) TAVREL_LONG_DOUBLE_1(cosh)
TAVREL_LONG_DOUBLE_1(exp) TAVREL_LONG_DOUBLE_1(fabs) TAVREL_LONG_DOUBLE_1(floor)
TAVREL_LONG_DOUBLE_1(log) TAVREL_LONG_DOUBLE_1(log10) TAVREL_LONG_DOUBLE_1(sin)
TAVREL_LONG_DOUBLE_1(sinh) TAVREL_LONG_DOUBLE_1(sqrt) TAVREL_LONG_DOUBLE_1(tan)
TAVREL_LONG_DOUBLE_1(tanh) TAVREL_LONG_DOUBLE_1(acosh) TAVREL_LONG_DOUBLE_1(asinh)
TAVREL_LONG_DOUBLE_1(atanh) TAVREL_LONG_DOUBLE_1(cbrt) TAVREL_LONG_DOUBLE_1(erf)
TAVREL_LONG_DOUBLE_1(erfc) TAVREL_LONG_DOUBLE_1(expm1) TAVREL_LONG_DOUBLE_1(exp2)
TAVREL_LONG_DOUBLE_1(lgamma) TAVREL_LONG_DOUBLE_1(log1p) TAVREL_LONG_DOUBLE_1(log2)
TAVREL_LONG_DOUBLE_1(logb) TAVREL_LONG_DOUBLE_1(nearbyint) TAVREL_LONG_DOUBLE_1(rint)
TAVREL_LONG_DOUBLE_1(round) TAVREL_LONG_DOUBLE_1(trunc) TAVREL_LONG_DOUBLE_1(tgamma)
TAVREL_LONG_DOUBLE_2(atan2) TAVREL_LONG_DOUBLE_2(fmod) TAVREL_LONG_DOUBLE_2(pow)
TAVREL_LONG_DOUBLE_2(hypot) TAVREL_LONG_DOUBLE_2(fdim) TAVREL_LONG_DOUBLE_2(fmax)
TAVREL_LONG_DOUBLE_2(fmin) TAVREL_LONG_DOUBLE_2(remainder) TAVREL_LONG_DOUBLE_2(copysign)
TAVREL_LONG_DOUBLE_2(nextafter)
// clang-format on
#undef TAVREL_LONG_DOUBLE_1
#undef TAVREL_LONG_DOUBLE_2

                                                    static inline long double __cdecl frexpl(long double x,
                                                                                             int* exponent) {
  // The exponent is written through the same pointer that frexp receives.
  return frexp((double)x, exponent);
}
static inline long double __cdecl ldexpl(long double x, int exponent) { return ldexp((double)x, exponent); }
static inline long double __cdecl modfl(long double x, long double* whole) {
  double w;
  // modf needs a double*, so the whole part goes into the local w first and is copied out
  // afterwards. A long double* is a different pointer type in C++ even though the sizes match.
  double fraction = modf((double)x, &w);
  *whole = w;
  return fraction;
}
// These keep the integer result type of the double function they call.
static inline int __cdecl ilogbl(long double x) { return ilogb((double)x); }
static inline long __cdecl lrintl(long double x) { return lrint((double)x); }
static inline long long __cdecl llrintl(long double x) { return llrint((double)x); }
static inline long __cdecl lroundl(long double x) { return lround((double)x); }
static inline long long __cdecl llroundl(long double x) { return llround((double)x); }
// Relies on the fma declared above, since Wine's header does not declare it.
static inline long double __cdecl fmal(long double x, long double y, long double z) {
  return fma((double)x, (double)y, (double)z);
}
static inline long double __cdecl remquol(long double x, long double y, int* quotient) {
  return remquo((double)x, (double)y, quotient);
}
static inline long double __cdecl nanl(const char* tag) { return nan(tag); }
// With long double the same as double, stepping toward y is exactly nextafter.
static inline long double __cdecl nexttowardl(long double x, long double y) {
  return nextafter((double)x, (double)y);
}
// The exponent argument passes through unchanged, int for scalbn and long for scalbln.
static inline long double __cdecl scalbnl(long double x, int exponent) { return scalbn((double)x, exponent); }
static inline long double __cdecl scalblnl(long double x, long exponent) {
  return scalbln((double)x, exponent);
}

#ifdef __cplusplus
}

#undef fpclassify
#undef signbit
#undef isinf
#undef isnan
#undef isnormal
#undef isfinite
#undef isgreater
#undef isgreaterequal
#undef isless
#undef islessequal
#undef islessgreater
#undef isunordered

extern "C++" {
// Classification goes to the runtime's _fdclass for float and _dclass for everything else. Long
// double is narrowed first.
inline int fpclassify(float x) { return _fdclass(x); }
inline int fpclassify(double x) { return _dclass(x); }
inline int fpclassify(long double x) { return _dclass((double)x); }
// Covers integer arguments by converting to double, so fpclassify(3) classifies 3.0 as normal and
// fpclassify(0) classifies 0.0 as zero.
template <class T>
inline int fpclassify(T x) {
  return _dclass((double)x);
}
template <class T>
inline bool signbit(T x) {
  // Chooses by the size of T. A float takes _fdsign, while a double or long double takes _dsign.
  return sizeof(x) == sizeof(float) ? _fdsign((float)x) != 0 : _dsign((double)x) != 0;
}
template <class T>
inline bool isinf(T x) {
  // The predicates from here to isnormal are built on fpclassify, so they accept every type its
  // overloads and template accept.
  return fpclassify(x) == FP_INFINITE;
}
template <class T>
inline bool isnan(T x) {
  return fpclassify(x) == FP_NAN;
}
template <class T>
inline bool isnormal(T x) {
  return fpclassify(x) == FP_NORMAL;
}
template <class T>
inline bool isfinite(T x) {
  // Counts as finite every class whose code is at most zero. This holds only where FP_INFINITE and
  // FP_NAN are positive and the finite classes are not.
  return fpclassify(x) <= 0;
}
// True when either operand is NaN. The comparisons below test this first: isgreater(NaN, 1.0)
// returns false before comparing anything.
template <class T, class U>
inline bool isunordered(T x, U y) {
  return isnan(x) || isnan(y);
}
template <class T, class U>
inline bool isgreater(T x, U y) {
  return !isunordered(x, y) && x > y;
}
template <class T, class U>
inline bool isgreaterequal(T x, U y) {
  return !isunordered(x, y) && x >= y;
}
template <class T, class U>
inline bool isless(T x, U y) {
  return !isunordered(x, y) && x < y;
}
template <class T, class U>
inline bool islessequal(T x, U y) {
  return !isunordered(x, y) && x <= y;
}
template <class T, class U>
inline bool islessgreater(T x, U y) {
  // Equal values give false: islessgreater(2.0, 2.0) is false, while islessgreater(1.0, 2.0) is
  // true.
  return !isunordered(x, y) && (x < y || x > y);
}
}
#endif
