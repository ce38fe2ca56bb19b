#include "platform/CodePage/Utf8.h"

#include <array>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace NCodePage {

namespace {

inline bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
// A code point UTF-8 can encode: neither a surrogate nor above U+10FFFF.
inline bool IsScalarValue(char32_t c) { return c <= 0x10FFFF && !IsHighSurrogate(c) && !IsLowSurrogate(c); }

}  // namespace

void AppendUtf8(char32_t c, std::string* out) {
  if (!IsScalarValue(c)) c = 0xFFFD;
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (c >> 18)));
    out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

namespace {

// The two AppendUtf8 of text; pairs are joined only in 16-bit units.
template <class Unit>
bool AppendUnitsAsUtf8(const Unit* units, size_t count, ZUnpaired unpaired, std::string* out) {
  out->reserve(out->size() + count);
  for (size_t i = 0; i < count; ++i) {
    char32_t c = static_cast<char32_t>(units[i]);
    const bool paired = sizeof(Unit) == 2 && IsHighSurrogate(c) && i + 1 < count &&
                        IsLowSurrogate(static_cast<char32_t>(units[i + 1]));
    if (paired) {
      c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(units[++i]) - 0xDC00);
    } else if (unpaired == ZUnpaired::kRefuse && !IsScalarValue(c)) {
      return false;
    }
    AppendUtf8(c, out);
  }
  return true;
}

}  // namespace

bool AppendUtf8(const char16_t* units, size_t count, ZUnpaired unpaired, std::string* out) {
  return AppendUnitsAsUtf8(units, count, unpaired, out);
}

bool AppendUtf8(const wchar_t* units, size_t count, ZUnpaired unpaired, std::string* out) {
  return AppendUnitsAsUtf8(units, count, unpaired, out);
}

namespace {

// What a lead byte starts: the length of the sequence (0: the byte is never
// well-formed first) and the range its second byte must fall in. The second
// byte's narrower ranges exclude overlong forms, surrogates and values above
// U+10FFFF; every later byte is a plain continuation 80..BF.
struct Lead {
  uint8_t length;
  uint8_t low;
  uint8_t high;
};

constexpr std::array<Lead, 256> MakeLeads() {
  std::array<Lead, 256> leads{};
  for (int b = 0x00; b <= 0x7F; ++b) leads[b] = {1, 0, 0};
  for (int b = 0xC2; b <= 0xDF; ++b) leads[b] = {2, 0x80, 0xBF};
  for (int b = 0xE0; b <= 0xEF; ++b) leads[b] = {3, 0x80, 0xBF};
  leads[0xE0] = {3, 0xA0, 0xBF};
  leads[0xED] = {3, 0x80, 0x9F};
  for (int b = 0xF0; b <= 0xF4; ++b) leads[b] = {4, 0x80, 0xBF};
  leads[0xF0] = {4, 0x90, 0xBF};
  leads[0xF4] = {4, 0x80, 0x8F};
  return leads;
}

constexpr std::array<Lead, 256> kLeads = MakeLeads();
constexpr char16_t kReplacement = 0xFFFD;

}  // namespace

int32_t DecodeUtf8(const char* bytes, int32_t count, char16_t* out, int32_t capacity) {
  if (count <= 0 || capacity <= 0) return 0;
  const auto* in = reinterpret_cast<const unsigned char*>(bytes);
  const unsigned char* const inEnd = in + count;
  char16_t* const outBegin = out;
  char16_t* const outEnd = out + capacity;
  while (in < inEnd) {
    if (*in < 0x80) {
      // ASCII runs are the common case: copy them without classifying, eight
      // bytes at a time where SSE2 widens them in one step.
#if defined(__SSE2__)
      if (inEnd - in >= 8 && outEnd - out >= 8) {
        const __m128i eight = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in));
        const int nonAscii = _mm_movemask_epi8(eight);
        const int ascii = nonAscii == 0 ? 8 : __builtin_ctz(static_cast<unsigned>(nonAscii));
        // All eight are written; those past the ASCII ones are written again.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(eight, _mm_setzero_si128()));
        in += ascii;
        out += ascii;
        continue;
      }
#endif
      if (out == outEnd) return 0;
      *out++ = *in++;
      continue;
    }
    // Two- and three-byte characters, most of the rest, the short way.
    if (out != outEnd && inEnd - in >= 3 && (in[1] & 0xC0) == 0x80) {
      if (*in >= 0xC2 && *in <= 0xDF) {
        *out++ = static_cast<char16_t>((*in & 0x1F) << 6 | (in[1] & 0x3F));
        in += 2;
        continue;
      }
      const char16_t code = static_cast<char16_t>((*in & 0x0F) << 12 | (in[1] & 0x3F) << 6 | (in[2] & 0x3F));
      if ((*in & 0xF0) == 0xE0 && (in[2] & 0xC0) == 0x80 && code >= 0x800 && (code < 0xD800 || code > 0xDFFF)) {
        *out++ = code;
        in += 3;
        continue;
      }
    }
    const Lead lead = kLeads[*in];
    char32_t code = *in & (0x7F >> lead.length);
    const unsigned char* next = in + 1;
    bool wellFormed = lead.length != 0;
    if (wellFormed) {
      // Consumes continuation bytes while they fit; the first that does not
      // (or the end of input) ends a maximal ill-formed subsequence.
      uint8_t low = lead.low, high = lead.high;
      for (int i = 1; i < lead.length; ++i) {
        if (next == inEnd || *next < low || *next > high) {
          wellFormed = false;
          break;
        }
        code = (code << 6) | (*next++ & 0x3F);
        low = 0x80;
        high = 0xBF;
      }
    }
    in = next;
    if (!wellFormed) code = kReplacement;
    if (code < 0x10000) {
      if (out == outEnd) return 0;
      *out++ = static_cast<char16_t>(code);
    } else {
      if (outEnd - out < 2) return 0;
      code -= 0x10000;
      *out++ = static_cast<char16_t>(0xD800 | (code >> 10));
      *out++ = static_cast<char16_t>(0xDC00 | (code & 0x3FF));
    }
  }
  return static_cast<int32_t>(out - outBegin);
}

}  // namespace NCodePage
