// Searches for a few UTF-16 code units, shared by the record scanner, Load and
// Save: eight units at a time with SSE2, four in a 64-bit word in the portable
// bodies (see Kernels.h for which the library calls). Both bodies of each
// search give the same result on every input.

#ifndef TAVREL_PLATFORM_KERNELS_UNITSEARCH_H_
#define TAVREL_PLATFORM_KERNELS_UNITSEARCH_H_

#include <Tavrel/Char.h>

#include <cstddef>
#include <cstdint>

#include "platform/Kernels/Kernels.h"

namespace NKernels {

static_assert(sizeof(ZChar) == 2, "one UTF-16 code unit per ZChar");

namespace internal {

// The four units at `units` as the four 16-bit lanes of a word, the first
// lowest. Compilers make it one load on a little-endian host.
inline uint64_t Lanes(const ZChar* units) {
  return uint64_t(units[0]) | uint64_t(units[1]) << 16 | uint64_t(units[2]) << 32 | uint64_t(units[3]) << 48;
}

// The high bit of each 16-bit lane of `lanes` that holds `unit`, and no other
// bit. The low fifteen bits of a lane plus 7FFF carry into its high bit only
// when one of them is set, and never past it.
inline uint64_t MatchLanes(uint64_t lanes, ZChar unit) {
  const uint64_t ones = 0x0001000100010001;
  const uint64_t lows = 0x7FFF7FFF7FFF7FFF;
  const uint64_t zeroWhereEqual = lanes ^ (ones * unit);
  return ~(((zeroWhereEqual & lows) + lows) | zeroWhereEqual | lows);
}

// The high bits of the four lanes of `hits` (MatchLanes' bits) as bits 0 to
// 3: the multiplication moves each to bit 48 and up without carries.
inline uint64_t LaneBits(uint64_t hits) { return ((hits >> 15) * 0x0001000200040008) >> 48; }

#if TAVREL_KERNELS_SSE2
// FFFF in each of the eight lanes of `units` that holds `a`, `b` or `c`, 0 in the others.
inline __m128i MatchUnits(__m128i units, ZChar a, ZChar b, ZChar c) {
  return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16(static_cast<short>(a))),
                                   _mm_cmpeq_epi16(units, _mm_set1_epi16(static_cast<short>(b)))),
                      _mm_cmpeq_epi16(units, _mm_set1_epi16(static_cast<short>(c))));
}

// Two bits for each of the eight units of `units` that is `a`, `b` or `c`,
// in memory order from the lowest.
inline uint32_t MatchMask(__m128i units, ZChar a, ZChar b, ZChar c) {
  return static_cast<uint32_t>(_mm_movemask_epi8(MatchUnits(units, a, b, c)));
}

inline __m128i Load(const ZChar* units) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(units)); }
#endif

}  // namespace internal

// How many units MarkAny marks at once.
constexpr size_t kMarkedUnits = 64;

namespace NPortable {

// The first position in [from, length) holding `a`, `b` or `c` (repeat one to
// look for fewer), or `length`.
inline size_t FindAny(const ZChar* text, size_t from, size_t length, ZChar a, ZChar b, ZChar c) {
  using namespace internal;
  for (; from + 4 <= length; from += 4) {
    const uint64_t lanes = Lanes(text + from);
    const uint64_t hits = MatchLanes(lanes, a) | MatchLanes(lanes, b) | MatchLanes(lanes, c);
    if (hits != 0) return from + static_cast<size_t>(TrailingZeros(hits)) / 16;
  }
  while (from < length && text[from] != a && text[from] != b && text[from] != c) ++from;
  return from;
}

// True when any of the eight units in `first` and `last`, four in each as they
// lie in memory, is `a` or `b`. Whatever the host's byte order.
inline bool HoldsAny(uint64_t first, uint64_t last, ZChar a, ZChar b) {
  using namespace internal;
  return (MatchLanes(first, a) | MatchLanes(first, b) | MatchLanes(last, a) | MatchLanes(last, b)) != 0;
}

// Bit i set where unit i of the kMarkedUnits at `units` is `a`, `b` or `c`.
inline uint64_t MarkAny(const ZChar* units, ZChar a, ZChar b, ZChar c) {
  using namespace internal;
  uint64_t marks = 0;
  for (size_t four = 0; four < kMarkedUnits; four += 4) {
    const uint64_t lanes = Lanes(units + four);
    marks |= LaneBits(MatchLanes(lanes, a) | MatchLanes(lanes, b) | MatchLanes(lanes, c)) << four;
  }
  return marks;
}

// Bit i set where unit i of the kMarkedUnits at `units` is U+0100 or above.
inline uint64_t MarkWide(const ZChar* units) {
  using namespace internal;
  const uint64_t highBytes = 0xFF00FF00FF00FF00;
  const uint64_t lows = 0x7FFF7FFF7FFF7FFF;
  uint64_t wide = 0;
  for (size_t four = 0; four < kMarkedUnits; four += 4) {
    const uint64_t high = Lanes(units + four) & highBytes;
    // The top bit of each lane whose high byte is not zero, and no other.
    wide |= LaneBits((((high & lows) + lows) | high) & ~lows) << four;
  }
  return wide;
}

}  // namespace NPortable

#if TAVREL_KERNELS_SSE2
// The same searches, eight units to a register; their contracts are the
// portable bodies'.
namespace NSse2 {

inline size_t FindAny(const ZChar* text, size_t from, size_t length, ZChar a, ZChar b, ZChar c) {
  using namespace internal;
  for (; from + 8 <= length; from += 8) {
    const uint32_t mask = MatchMask(Load(text + from), a, b, c);
    if (mask != 0) return from + static_cast<size_t>(TrailingZeros(mask)) / 2;
  }
  while (from < length && text[from] != a && text[from] != b && text[from] != c) ++from;
  return from;
}

inline bool HoldsAny(uint64_t first, uint64_t last, ZChar a, ZChar b) {
  using namespace internal;
  return MatchMask(_mm_set_epi64x(static_cast<long long>(last), static_cast<long long>(first)), a, b, b) != 0;
}

inline uint64_t MarkAny(const ZChar* units, ZChar a, ZChar b, ZChar c) {
  using namespace internal;
  uint64_t marks = 0;
  for (size_t sixteen = 0; sixteen < kMarkedUnits; sixteen += 16) {
    // Each unit's 0 or FFFF packs to one byte, so to one bit of the mask.
    const __m128i lanes = _mm_packs_epi16(MatchUnits(Load(units + sixteen), a, b, c),
                                          MatchUnits(Load(units + sixteen + 8), a, b, c));
    marks |= uint64_t(static_cast<uint16_t>(_mm_movemask_epi8(lanes))) << sixteen;
  }
  return marks;
}

inline uint64_t MarkWide(const ZChar* units) {
  using namespace internal;
  const __m128i zero = _mm_setzero_si128();
  uint64_t narrow = 0;
  for (size_t sixteen = 0; sixteen < kMarkedUnits; sixteen += 16) {
    // FFFF where a unit's high byte is zero, packed to one bit a unit.
    const __m128i high = _mm_packs_epi16(_mm_cmpeq_epi16(_mm_srli_epi16(Load(units + sixteen), 8), zero),
                                         _mm_cmpeq_epi16(_mm_srli_epi16(Load(units + sixteen + 8), 8), zero));
    narrow |= uint64_t(static_cast<uint16_t>(_mm_movemask_epi8(high))) << sixteen;
  }
  return ~narrow;
}

}  // namespace NSse2
#endif

}  // namespace NKernels

#endif  // TAVREL_PLATFORM_KERNELS_UNITSEARCH_H_
