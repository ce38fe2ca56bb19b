// Which kernels this build compiles and which of them the library calls, and
// the compiler-specific operations they and the library use: bit scans and
// prefetch. The kernels are the few loops that run over every unit of a file
// (UnitSearch.h, Ascii.h); each has a portable body, in NKernels::NPortable,
// and where the compiler targets SSE2 an SSE2 body as well, in
// NKernels::NSse2. The tests run every body the build has; the library calls
// the ones named NKernels::FindAny and so on, chosen below.

#ifndef TAVREL_PLATFORM_KERNELS_KERNELS_H_
#define TAVREL_PLATFORM_KERNELS_KERNELS_H_

#include <cstdint>

// SSE2 wherever the compiler targets it: GCC and clang say so with __SSE2__,
// Microsoft's compiler with _M_X64 (every x64 processor has it) or, for x86,
// _M_IX86_FP of 2 (/arch:SSE2 and above).
#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define TAVREL_KERNELS_SSE2 1
#include <emmintrin.h>
#else
#define TAVREL_KERNELS_SSE2 0
#endif

// Microsoft's compiler: bit scans from <intrin.h>, and prefetch where it
// targets SSE (x64, or x86 with /arch:SSE and above).
#if !defined(__GNUC__) && defined(_MSC_VER)
#include <intrin.h>
#if defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 1)
#define TAVREL_KERNELS_MSVC_PREFETCH 1
#include <xmmintrin.h>
#endif
#endif

namespace NKernels {

namespace NPortable {
// The name of these bodies, for the tests' messages.
inline constexpr const char* kName = "portable";
}  // namespace NPortable

#if TAVREL_KERNELS_SSE2
namespace NSse2 {
// The name of these bodies, for the tests' messages.
inline constexpr const char* kName = "SSE2";
}  // namespace NSse2
#endif

// The bodies the library calls, as NKernels::FindAny and so on (and their
// name as NKernels::kName): the SSE2 ones where the build has them, unless
// TAVREL_PORTABLE_KERNELS (the CMake option of that name) asks for the
// portable ones. The calls compile as if the chosen bodies were written here.
#if TAVREL_KERNELS_SSE2 && !defined(TAVREL_PORTABLE_KERNELS)
using namespace NSse2;
#else
using namespace NPortable;
#endif

// The position of the lowest set bit of `bits`, which must not be 0.
inline int TrailingZeros(uint32_t bits) {
#if defined(__GNUC__)
  return __builtin_ctz(bits);
#elif defined(_MSC_VER)
  unsigned long position;
  _BitScanForward(&position, bits);
  return static_cast<int>(position);
#else
  int position = 0;
  for (; (bits & 1) == 0; bits >>= 1) ++position;
  return position;
#endif
}

// The position of the lowest set bit of `bits`, which must not be 0.
inline int TrailingZeros(uint64_t bits) {
#if defined(__GNUC__)
  return __builtin_ctzll(bits);
#elif defined(_MSC_VER) && (defined(_M_X64) || defined(_M_ARM64))
  unsigned long position;
  _BitScanForward64(&position, bits);
  return static_cast<int>(position);
#else
  // 32-bit x86 has no 64-bit scan.
  const uint32_t low = static_cast<uint32_t>(bits);
  return low != 0 ? TrailingZeros(low) : 32 + TrailingZeros(static_cast<uint32_t>(bits >> 32));
#endif
}

// The number of set bits of `bits`. Without a POPCNT instruction to target,
// GCC's builtin calls a library routine that costs more than these steps.
inline int PopCount(uint64_t bits) {
#if defined(__GNUC__) && defined(__POPCNT__)
  return __builtin_popcountll(bits);
#else
  bits -= (bits >> 1) & 0x5555555555555555;
  bits = (bits & 0x3333333333333333) + ((bits >> 2) & 0x3333333333333333);
  bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0F;
  return static_cast<int>((bits * 0x0101010101010101) >> 56);
#endif
}

// Asks the processor to fetch the cache line at `address`, which is only
// read ahead of use; does nothing where the compiler offers no way.
inline void Prefetch(const void* address) {
#if defined(__GNUC__)
  __builtin_prefetch(address);
#elif defined(TAVREL_KERNELS_MSVC_PREFETCH)
  _mm_prefetch(static_cast<const char*>(address), _MM_HINT_T0);
#else
  (void)address;
#endif
}

}  // namespace NKernels

#endif  // TAVREL_PLATFORM_KERNELS_KERNELS_H_
