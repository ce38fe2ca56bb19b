#include "platform/CodePage/CodePage.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <array>

#include "platform/CodePage/Utf8.h"
#endif

namespace NCodePage {

namespace {

constexpr uint32_t kWindows1252 = 1252;
constexpr uint32_t kUtf8 = 65001;

}  // namespace

#if defined(_WIN32)

int32_t MultiByteToWide(uint32_t codePage, const char* bytes, int32_t count, ZChar* out, int32_t capacity) {
  // A count of -1 would mean "up to the NUL" and a capacity of 0 "measure
  // only" to the platform; neither is a conversion here. Nor is a code page
  // other than the two this layer offers, though the platform knows more.
  if (count <= 0 || capacity <= 0 || (codePage != kWindows1252 && codePage != kUtf8)) return 0;
  // Output that does not fit must convert to nothing; Wine's converter
  // returns the part that fits, so the length is measured first, unless the
  // output has room for a unit per byte: neither code page makes more.
  if (capacity < count) {
    const int needed = MultiByteToWideChar(codePage, 0, bytes, count, nullptr, 0);
    if (needed <= 0 || needed > capacity) return 0;
  }
  return MultiByteToWideChar(codePage, 0, bytes, count, out, capacity);
}

#else

namespace {

// Bytes 80..9F of Windows-1252; the five it leaves undefined keep their
// C1 control value, as Windows converts them.
constexpr char16_t kHigh1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98
};

// Every other byte is the code point of the same value.
constexpr std::array<char16_t, 256> Make1252() {
  std::array<char16_t, 256> table{};
  for (int b = 0; b < 256; ++b) table[b] = static_cast<char16_t>(b);
  for (int b = 0; b < 32; ++b) table[0x80 + b] = kHigh1252[b];
  return table;
}

constexpr std::array<char16_t, 256> k1252 = Make1252();

int32_t Decode1252(const char* bytes, int32_t count, ZChar* out, int32_t capacity) {
  if (count > capacity) return 0;
  const auto* in = reinterpret_cast<const unsigned char*>(bytes);
  for (int32_t i = 0; i < count; ++i) out[i] = k1252[in[i]];
  return count;
}

}  // namespace

int32_t MultiByteToWide(uint32_t codePage, const char* bytes, int32_t count, ZChar* out, int32_t capacity) {
  if (count <= 0 || capacity <= 0) return 0;
  switch (codePage) {
    case kWindows1252:
      return Decode1252(bytes, count, out, capacity);
    case kUtf8:
      return DecodeUtf8(bytes, count, out, capacity);
    default:
      return 0;
  }
}

#endif

}  // namespace NCodePage
