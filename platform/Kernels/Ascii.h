// Runs of ASCII bytes widened to UTF-16, sixteen bytes at a time, for the
// UTF-8 decoder: with SSE2 in two stores, else byte by byte (see Kernels.h
// for which the library calls).

#ifndef TAVREL_PLATFORM_KERNELS_ASCII_H_
#define TAVREL_PLATFORM_KERNELS_ASCII_H_

#include <cstddef>
#include <cstdint>

#include "platform/Kernels/Kernels.h"

namespace NKernels {

namespace NPortable {

// How many of the sixteen bytes at `in`, from the first, are ASCII; those
// are widened to the units at `out`, which has room for sixteen and may get
// the bytes after them as well.
inline size_t WidenAscii16(const unsigned char* in, char16_t* out) {
  size_t ascii = 0;
  for (; ascii < 16 && in[ascii] < 0x80; ++ascii) out[ascii] = in[ascii];
  return ascii;
}

}  // namespace NPortable

#if TAVREL_KERNELS_SSE2
namespace NSse2 {

// The portable body's contract; this one writes all sixteen units.
inline size_t WidenAscii16(const unsigned char* in, char16_t* out) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  const uint32_t nonAscii = static_cast<uint32_t>(_mm_movemask_epi8(bytes));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(bytes, _mm_setzero_si128()));
  return nonAscii == 0 ? 16 : static_cast<size_t>(TrailingZeros(nonAscii));
}

}  // namespace NSse2
#endif

}  // namespace NKernels

#endif  // TAVREL_PLATFORM_KERNELS_ASCII_H_
