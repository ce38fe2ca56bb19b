// Searches for a few code units at a time, shared by the record scanner, Load
// and Save: eight units at a time with SSE2, else four at a time in one
// 64-bit word.

#ifndef TAVREL_TAVREL_UNITSEARCH_H_
#define TAVREL_TAVREL_UNITSEARCH_H_

#include <Tavrel/Char.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace NUnitSearch {

static_assert(sizeof(ZChar) == 2, "one UTF-16 code unit per ZChar");

#if defined(__SSE2__)
// FFFF in each of the eight lanes of `units` that holds `a`, `b` or `c`, 0 in the others.
inline __m128i MatchUnits(__m128i units, ZChar a, ZChar b, ZChar c) {
  return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16(static_cast<short>(a))),
                                   _mm_cmpeq_epi16(units, _mm_set1_epi16(static_cast<short>(b)))),
                      _mm_cmpeq_epi16(units, _mm_set1_epi16(static_cast<short>(c))));
}

// Two bits for each of the eight units of `units` that is `a`, `b` or `c`,
// in memory order from the lowest.
inline int MatchMask(__m128i units, ZChar a, ZChar b, ZChar c) { return _mm_movemask_epi8(MatchUnits(units, a, b, c)); }
#endif

// The high bit of the lowest 16-bit lane of `units` that holds `unit`, or 0
// when none does. Higher lanes' bits may be set wrongly by a borrow, but only
// above such a lane.
inline uint64_t MatchLanes(uint64_t units, ZChar unit) {
  const uint64_t ones = 0x0001000100010001;
  const uint64_t highs = 0x8000800080008000;
  const uint64_t zeroWhereEqual = units ^ (ones * unit);
  return (zeroWhereEqual - ones) & ~zeroWhereEqual & highs;
}

// The first position in [from, length) holding `a`, `b` or `c` (repeat one to
// look for fewer), or `length`. Tests eight units at a time with SSE2, else
// four at a time on little-endian hosts.
inline size_t FindAny(const ZChar* text, size_t from, size_t length, ZChar a, ZChar b, ZChar c) {
#if defined(__SSE2__)
  for (; from + 8 <= length; from += 8) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + from));
    const int mask = MatchMask(units, a, b, c);
    if (mask != 0) return from + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask))) / 2;
  }
#elif defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  for (; from + 4 <= length; from += 4) {
    uint64_t units;
    std::memcpy(&units, text + from, sizeof units);
    const uint64_t hits = MatchLanes(units, a) | MatchLanes(units, b) | MatchLanes(units, c);
    if (hits != 0) return from + static_cast<size_t>(__builtin_ctzll(hits)) / 16;
  }
#endif
  while (from < length && text[from] != a && text[from] != b && text[from] != c) ++from;
  return from;
}

// True when any of the eight units in `first` and `last`, four in each as they
// lie in memory, is `a` or `b`. Whatever the host's byte order.
inline bool HoldsAny(uint64_t first, uint64_t last, ZChar a, ZChar b) {
#if defined(__SSE2__)
  return MatchMask(_mm_set_epi64x(static_cast<long long>(last), static_cast<long long>(first)), a, b, b) != 0;
#else
  return (MatchLanes(first, a) | MatchLanes(first, b) | MatchLanes(last, a) | MatchLanes(last, b)) != 0;
#endif
}

}  // namespace NUnitSearch

#endif  // TAVREL_TAVREL_UNITSEARCH_H_
