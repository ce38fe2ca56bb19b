#include "platform/CodePage/Utf8.h"

#include <array>
#include <cstdint>

#include "platform/Kernels/Ascii.h"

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

// The code unit at units[*at], and the one after it when they pair (only in
// 16-bit units), as one code point; moves `*at` past them.
template <class Unit>
char32_t TakeCodePoint(const Unit* units, size_t count, size_t* at) {
  const char32_t c = static_cast<char32_t>(units[(*at)++]);
  if (sizeof(Unit) == 2 && IsHighSurrogate(c) && *at < count &&
      IsLowSurrogate(static_cast<char32_t>(units[*at]))) {
    return 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(units[(*at)++]) - 0xDC00);
  }
  return c;
}

// The two AppendUtf8 of text; pairs are joined only in 16-bit units.
template <class Unit>
bool AppendUnitsAsUtf8(const Unit* units, size_t count, ZUnpaired unpaired, std::string* out) {
  out->reserve(out->size() + count);
  for (size_t at = 0; at < count;) {
    const char32_t c = TakeCodePoint(units, count, &at);
    if (unpaired == ZUnpaired::kRefuse && !IsScalarValue(c)) return false;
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

char32_t NextCodePoint(const ZChar* units, size_t count, size_t* at) {
  return TakeCodePoint(units, count, at);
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

// Where decoded code units go: into the output, or only counted.
class ZUnitWriter {
 public:
  ZUnitWriter(char16_t* out, char16_t* end) : mBegin(out), mOut(out), mEnd(end) {}

  // The caller has measured the output: it fits.
  void Put(char16_t unit) { *mOut++ = unit; }
  // An ill-formed sequence, written as U+FFFD.
  void IllFormed() {}

  // Copies the run of ASCII bytes at `in` (at least one byte) up to `end`, or
  // its first sixteen bytes; returns how many bytes it copied.
  size_t PutAscii(const unsigned char* in, const unsigned char* end) {
    if (end - in >= 16 && mEnd - mOut >= 16) {
      const size_t ascii = NKernels::WidenAscii16(in, mOut);
      mOut += ascii;
      return ascii;
    }
    size_t ascii = 0;
    do {
      *mOut++ = in[ascii++];
    } while (in + ascii < end && in[ascii] < 0x80);
    return ascii;
  }

  int32_t Count() const { return static_cast<int32_t>(mOut - mBegin); }

 private:
  char16_t* const mBegin;
  char16_t* mOut;
  char16_t* const mEnd;
};

class ZUnitCounter {
 public:
  void Put(char16_t) { ++mCount; }
  void IllFormed() {}
  size_t PutAscii(const unsigned char* in, const unsigned char* end) {
    size_t ascii = 1;
    while (in + ascii < end && in[ascii] < 0x80) ++ascii;
    mCount += ascii;
    return ascii;
  }
  size_t Count() const { return mCount; }

 private:
  size_t mCount = 0;
};

// Appends to a text, noting whether any sequence was ill-formed.
class ZTextAppender {
 public:
  explicit ZTextAppender(ZText* text) : mText(text) {}
  void Put(char16_t unit) { mText->push_back(static_cast<ZChar>(unit)); }
  void IllFormed() { mWellFormed = false; }
  size_t PutAscii(const unsigned char* in, const unsigned char* end) {
    size_t ascii = 1;
    while (in + ascii < end && in[ascii] < 0x80) ++ascii;
    mText->append(in, in + ascii);
    return ascii;
  }
  bool wellFormed() const { return mWellFormed; }

 private:
  ZText* mText;
  bool mWellFormed = true;
};

// Reads the sequence at `*in` (before `end`), whose first byte is beyond
// ASCII, into `code`, and moves `*in` past it. Returns false where it is a
// maximal ill-formed subsequence, which decodes as one U+FFFD.
inline bool TakeSequence(const unsigned char** in, const unsigned char* end, char32_t* code) {
  const unsigned char first = **in;
  const Lead lead = kLeads[first];
  *code = first & (0x7F >> lead.length);
  const unsigned char* next = *in + 1;
  bool wellFormed = lead.length != 0;
  if (wellFormed) {
    // Consumes continuation bytes while they fit; the first that does not
    // (or the end of input) ends a maximal ill-formed subsequence.
    uint8_t low = lead.low, high = lead.high;
    for (int i = 1; i < lead.length; ++i) {
      if (next == end || *next < low || *next > high) {
        wellFormed = false;
        break;
      }
      *code = (*code << 6) | (*next++ & 0x3F);
      low = 0x80;
      high = 0xBF;
    }
  }
  *in = next;
  return wellFormed;
}

template <class Units>
void DecodeInto(const unsigned char* in, const unsigned char* const end, Units* units) {
  while (in < end) {
    const unsigned char first = *in;
    if (first < 0x80) {
      in += units->PutAscii(in, end);
      continue;
    }
    // Two- and three-byte characters, most of the rest, the short way.
    if (end - in >= 2 && (in[1] & 0xC0) == 0x80) {
      if (first >= 0xC2 && first <= 0xDF) {
        units->Put(static_cast<char16_t>((first & 0x1F) << 6 | (in[1] & 0x3F)));
        in += 2;
        continue;
      }
      if (end - in >= 3 && (first & 0xF0) == 0xE0 && (in[2] & 0xC0) == 0x80) {
        const char16_t code =
            static_cast<char16_t>((first & 0x0F) << 12 | (in[1] & 0x3F) << 6 | (in[2] & 0x3F));
        if (code >= 0x800 && (code < 0xD800 || code > 0xDFFF)) {
          units->Put(code);
          in += 3;
          continue;
        }
      }
    }
    char32_t code;
    if (!TakeSequence(&in, end, &code)) {
      units->IllFormed();
      code = kReplacement;
    }
    if (code < 0x10000) {
      units->Put(static_cast<char16_t>(code));
    } else {
      code -= 0x10000;
      units->Put(static_cast<char16_t>(0xD800 | (code >> 10)));
      units->Put(static_cast<char16_t>(0xDC00 | (code & 0x3FF)));
    }
  }
}

}  // namespace

int32_t DecodeUtf8(const char* bytes, int32_t count, char16_t* out, int32_t capacity) {
  if (count <= 0 || capacity <= 0) return 0;
  const auto* in = reinterpret_cast<const unsigned char*>(bytes);
  // The output never has more units than the input has bytes; with less
  // room than that it is measured before anything is written.
  if (capacity < count) {
    ZUnitCounter counter;
    DecodeInto(in, in + count, &counter);
    if (counter.Count() > static_cast<size_t>(capacity)) return 0;
  }
  ZUnitWriter writer(out, out + capacity);
  DecodeInto(in, in + count, &writer);
  return writer.Count();
}

bool AppendUtf16Strict(const char* bytes, size_t count, ZText* out) {
  const auto* in = reinterpret_cast<const unsigned char*>(bytes);
  ZTextAppender appender(out);
  DecodeInto(in, in + count, &appender);
  return appender.wellFormed();
}

size_t Utf8BytesOfUnits(const char* bytes, size_t count, size_t* units) {
  const auto* const begin = reinterpret_cast<const unsigned char*>(bytes);
  const unsigned char* const end = begin + count;
  const unsigned char* in = begin;
  size_t decoded = 0;
  while (in < end) {
    const unsigned char* next = in;
    char32_t code = 0;
    if (*in < 0x80) {
      ++next;
    } else if (!TakeSequence(&next, end, &code)) {
      code = kReplacement;
    }
    const size_t made = code < 0x10000 ? 1 : 2;
    if (decoded + made > *units) break;
    decoded += made;
    in = next;
  }
  *units = decoded;
  return static_cast<size_t>(in - begin);
}

}  // namespace NCodePage
