#include "platform/CodePage/CodePage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/CodePage/Utf8.h"
#include "tests/TestText.h"

namespace {

using NTestText::Bytes;
using NTestText::Hex;

constexpr uint32_t kANSI = 1252;
constexpr uint32_t kUTF8 = 65001;

// Converts into a buffer of exactly `capacity` code units, so that the
// sanitizer catches any write past it. Returns what the converter counted.
ZText Convert(uint32_t codePage, const std::string& bytes, int32_t capacity) {
  std::unique_ptr<ZChar[]> buffer(new ZChar[capacity]);
  const int32_t count = NCodePage::MultiByteToWide(codePage, bytes.data(), static_cast<int32_t>(bytes.size()),
                                                   buffer.get(), capacity);
  return ZText(buffer.get(), count);
}

ZText Convert(uint32_t codePage, const std::string& bytes) {
  return Convert(codePage, bytes, static_cast<int32_t>(bytes.size()));
}

// The published Windows-1252 table, byte 00 to FF; the five bytes it leaves
// undefined (81 8D 8F 90 9D) keep their C1 control value.
const char16_t kWindows1252[256] = {
    0x0000, 0x0001, 0x0002, 0x0003, 0x0004, 0x0005, 0x0006, 0x0007,  // 00
    0x0008, 0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0x000E, 0x000F,  // 08
    0x0010, 0x0011, 0x0012, 0x0013, 0x0014, 0x0015, 0x0016, 0x0017,  // 10
    0x0018, 0x0019, 0x001A, 0x001B, 0x001C, 0x001D, 0x001E, 0x001F,  // 18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x007F,  // 78
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,  // A8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,  // B8
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,  // C0
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,  // C8
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,  // D0
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,  // D8
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,  // E0
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,  // E8
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,  // F0
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,  // F8
};

TEST(CodePageTest, Windows1252FollowsThePublishedTable) {
  std::string every;
  for (int b = 0; b < 256; ++b) every.push_back(static_cast<char>(b));
  const ZText converted = Convert(kANSI, every);
  ASSERT_EQ(converted.size(), 256u);
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(static_cast<unsigned>(converted[b]), static_cast<unsigned>(kWindows1252[b]))
        << "byte " << Hex(std::string(1, static_cast<char>(b)));
  }
}

TEST(CodePageTest, DecodesUtf8AndReplacesEachMaximalIllFormedSubsequence) {
  const struct {
    const char* bytes;
    ZText expected;
  } cases[] = {
      {"41 42", {0x0041, 0x0042}},
      {"C3 A9", {0x00E9}},
      {"E2 82 AC", {0x20AC}},
      {"F0 9F 98 80", {0xD83D, 0xDE00}},
      {"F0 90 80 80", {0xD800, 0xDC00}},
      {"F4 8F BF BF", {0xDBFF, 0xDFFF}},
      {"ED 9F BF", {0xD7FF}},
      {"EE 80 80", {0xE000}},
      {"EF BF BF", {0xFFFF}},
      {"EF BB BF 41", {0xFEFF, 0x0041}},
      {"61 00 62", {0x0061, 0x0000, 0x0062}},
      // A continuation byte without a lead.
      {"80", {0xFFFD}},
      {"BF 41", {0xFFFD, 0x0041}},
      // Overlong forms, surrogates and values above U+10FFFF.
      {"C0 80", {0xFFFD, 0xFFFD}},
      {"C1 BF", {0xFFFD, 0xFFFD}},
      {"E0 80 80", {0xFFFD, 0xFFFD, 0xFFFD}},
      {"E0 9F BF", {0xFFFD, 0xFFFD, 0xFFFD}},
      {"ED A0 80", {0xFFFD, 0xFFFD, 0xFFFD}},
      {"ED BF BF", {0xFFFD, 0xFFFD, 0xFFFD}},
      {"F0 8F BF BF", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
      {"F4 90 80 80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
      {"F5 80 80 80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
      {"FE FF", {0xFFFD, 0xFFFD}},
      // Sequences cut short, by the end of input or by a byte that cannot follow.
      {"E2 82", {0xFFFD}},
      {"F0 9F 98", {0xFFFD}},
      {"E2 82 41", {0xFFFD, 0x0041}},
      {"C3 C3 A9", {0xFFFD, 0x00E9}},
      {"F0 9F 41 98 80", {0xFFFD, 0x0041, 0xFFFD, 0xFFFD}},
      {"61 F1 80 80 E1 80 C2 62 80 63 80 BF 64",
       {0x0061, 0xFFFD, 0xFFFD, 0xFFFD, 0x0062, 0xFFFD, 0x0063, 0xFFFD, 0xFFFD, 0x0064}},
  };
  for (const auto& c : cases) {
    const ZText converted = Convert(kUTF8, Bytes(c.bytes));
#if defined(_WIN32)
    // There MultiByteToWideChar decides how many U+FFFD replace an ill-formed
    // sequence (Wine's count differs from ours); there must be one.
    if (std::count(c.expected.begin(), c.expected.end(), 0xFFFD) > 0) {
      EXPECT_GT(std::count(converted.begin(), converted.end(), 0xFFFD), 0) << "input " << c.bytes;
      continue;
    }
#endif
    EXPECT_EQ(Hex(converted), Hex(c.expected)) << "input " << c.bytes;
  }
}

// ASCII runs are copied sixteen bytes at a time: a character of every kind
// at every position of two such blocks, in inputs of every length around
// them, decodes as on its own, into a buffer of exactly its size or, one
// unit short, into nothing.
TEST(CodePageTest, DecodesUtf8CharactersAtEveryPositionOfAnAsciiRun) {
  const struct {
    const char* bytes;
    ZText expected;
  } characters[] = {
      {"C3 A9", {0x00E9}}, {"E2 82 AC", {0x20AC}}, {"F0 9F 98 80", {0xD83D, 0xDE00}},
      {"80", {0xFFFD}},    {"E2 82", {0xFFFD}},    {"ED A0 80", {0xFFFD, 0xFFFD, 0xFFFD}},
      {"00", {0x0000}},    {"7F", {0x007F}},
  };
  for (const auto& character : characters) {
#if defined(_WIN32)
    // MultiByteToWideChar counts its own U+FFFD (see above).
    if (character.expected.find(0xFFFD) != ZText::npos) continue;
#endif
    const std::string bytes = Bytes(character.bytes);
    for (size_t length = bytes.size(); length <= 40; ++length) {
      for (size_t at = 0; at + bytes.size() <= length; ++at) {
        const std::string before(at, 'b');
        const std::string after(length - at - bytes.size(), 'a');
        const std::string input = before + bytes + after;
        const ZText expected =
            ZText(before.begin(), before.end()) + character.expected + ZText(after.begin(), after.end());
        const int32_t size = static_cast<int32_t>(expected.size());
        EXPECT_EQ(Hex(Convert(kUTF8, input)), Hex(expected)) << "input " << Hex(input);
        EXPECT_EQ(Hex(Convert(kUTF8, input, size)), Hex(expected)) << "input " << Hex(input);
        EXPECT_EQ(Hex(Convert(kUTF8, input, size - 1)), Hex(ZText())) << "input " << Hex(input);
      }
    }
  }
}

TEST(CodePageTest, EveryCodePointRoundTripsThroughUtf8) {
  std::string bytes;
  ZText expected;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c == 0xD800) c = 0xE000;
    NCodePage::AppendUtf8(c, &bytes);
    if (c < 0x10000) {
      expected.push_back(static_cast<ZChar>(c));
    } else {
      expected.push_back(static_cast<ZChar>(0xD800 + ((c - 0x10000) >> 10)));
      expected.push_back(static_cast<ZChar>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    }
  }
  EXPECT_TRUE(Convert(kUTF8, bytes) == expected);
}

// The code units of `units` in hex, for failure messages.
template <class Unit>
std::string UnitsHex(const std::basic_string<Unit>& units) {
  std::string out;
  char unit[12];
  for (const Unit c : units) {
    std::snprintf(unit, sizeof unit, " %04X", static_cast<unsigned>(c));
    out += unit;
  }
  return "[" + out + " ]";
}

// Code units, and what encoding them as UTF-8 must give: with kReplace the
// bytes in hex `replaced`; with kRefuse a failure exactly when `refused`, and
// otherwise the same bytes.
template <class Unit>
struct EncodingCase {
  std::basic_string<Unit> units;
  const char* replaced;
  bool refused;
};

template <class Unit>
void ExpectEncoded(const EncodingCase<Unit>& c) {
  std::string out = "x";  // appended to
  EXPECT_TRUE(NCodePage::AppendUtf8(c.units.data(), c.units.size(), NCodePage::ZUnpaired::kReplace, &out))
      << UnitsHex(c.units);
  EXPECT_EQ(Hex(out), Hex("x" + Bytes(c.replaced))) << UnitsHex(c.units);
  std::string strict;
  EXPECT_EQ(NCodePage::AppendUtf8(c.units.data(), c.units.size(), NCodePage::ZUnpaired::kRefuse, &strict),
            !c.refused)
      << UnitsHex(c.units);
  if (!c.refused) {
    EXPECT_EQ(Hex(strict), Hex(Bytes(c.replaced))) << UnitsHex(c.units);
  }
}

// DecodeUtf8 into a string; empty for no bytes.
ZText DecodeUtf8(const std::string& bytes) {
  std::u16string out(bytes.size(), 0);
  const int32_t count = NCodePage::DecodeUtf8(bytes.data(), static_cast<int32_t>(bytes.size()), &out[0],
                                              static_cast<int32_t>(bytes.size()));
  return ZText(out.begin(), out.begin() + count);
}

// The bytes Utf8BytesOfUnits gives for each count of code units are whole
// sequences: they decode into the first units of the whole and the rest into
// the others, on random mixes of well-formed and ill-formed sequences.
TEST(CodePageTest, Utf8BytesOfUnitsEndsAtTheSequenceOfEachUnit) {
  static const char* const kPieces[] = {"61",    "C3 A9", "E2 82 AC", "F0 9F 98 80", "80",    "BF", "C3",
                                        "E2 82", "F0 9F", "ED A0 80", "F4 90 80 80", "C0 80", "FF"};
  std::mt19937 random(7);
  for (int i = 0; i < 2000; ++i) {
    std::string bytes;
    for (size_t pieces = random() % 8; pieces > 0; --pieces) {
      bytes += Bytes(kPieces[random() % (sizeof kPieces / sizeof kPieces[0])]);
    }
    const ZText whole = DecodeUtf8(bytes);
    for (size_t asked = 0; asked <= whole.size() + 1; ++asked) {
      size_t units = asked;
      const size_t count = NCodePage::Utf8BytesOfUnits(bytes.data(), bytes.size(), &units);
      // Short only of the end, or of a pair's second unit.
      const bool pairSplit =
          asked <= whole.size() && units + 1 == asked && whole[units] >= 0xD800 && whole[units] <= 0xDBFF;
      EXPECT_TRUE(units == std::min(asked, whole.size()) || pairSplit) << Hex(bytes) << " asked " << asked;
      EXPECT_EQ(Hex(DecodeUtf8(bytes.substr(0, count))), Hex(whole.substr(0, units)))
          << Hex(bytes) << " asked " << asked;
      EXPECT_EQ(Hex(DecodeUtf8(bytes.substr(count))), Hex(whole.substr(units)))
          << Hex(bytes) << " asked " << asked;
    }
  }
}

TEST(CodePageTest, EncodesUtf16AsUtf8RefusingOrReplacingUnpairedSurrogates) {
  const EncodingCase<char16_t> cases[] = {
      {u"", "", false},
      {u"a", "61", false},
      {std::u16string(1, 0), "00", false},
      {u"\u00E9", "C3 A9", false},
      {u"\u20AC", "E2 82 AC", false},
      {u"\uFFFF", "EF BF BF", false},
      {u"\U0001F600", "F0 9F 98 80", false},
      {u"\U0010FFFF", "F4 8F BF BF", false},
      {{0xD83D}, "EF BF BD", true},
      {{0xDE00}, "EF BF BD", true},
      {{0xD83D, 0x0041}, "EF BF BD 41", true},
      {{0xDE00, 0xD83D}, "EF BF BD EF BF BD", true},
      {{0xD83D, 0xD83D, 0xDE00}, "EF BF BD F0 9F 98 80", true},
      {{0x0061, 0xDBFF, 0xDFFF, 0xDC00}, "61 F4 8F BF BF EF BF BD", true},
  };
  for (const auto& c : cases) {
    ExpectEncoded(c);
#if WCHAR_MAX == 0xFFFF
    ExpectEncoded(EncodingCase<wchar_t>{std::wstring(c.units.begin(), c.units.end()), c.replaced, c.refused});
#endif
  }
}

#if WCHAR_MAX > 0xFFFF
// Where wchar_t has 32 bits wide text is UTF-32: no unit pairs with another.
TEST(CodePageTest, EncodesUtf32WideTextUnitByUnit) {
  const EncodingCase<wchar_t> cases[] = {
      {L"", "", false},
      {L"a\u00E9", "61 C3 A9", false},
      {L"\U0001F600", "F0 9F 98 80", false},
      {L"\U0010FFFF", "F4 8F BF BF", false},
      {{0xD83D, 0xDE00}, "EF BF BD EF BF BD", true},
      {{0x0041, 0xDE00}, "41 EF BF BD", true},
      {{0x110000}, "EF BF BD", true},
      {{static_cast<wchar_t>(-1)}, "EF BF BD", true},
  };
  for (const auto& c : cases) ExpectEncoded(c);
}
#endif

TEST(CodePageTest, ConvertsNothingThatDoesNotFitOrIsNotAConversion) {
  const struct {
    uint32_t codePage;
    const char* bytes;
    int32_t capacity;
    ZText expected;
  } cases[] = {
      {kANSI, "61 62 63", 3, {0x0061, 0x0062, 0x0063}},
      {kANSI, "61 62 63", 8, {0x0061, 0x0062, 0x0063}},
      {kANSI, "61 62 63", 2, {}},
      {kANSI, "", 4, {}},
      {kANSI, "61", 0, {}},
      {kUTF8, "61 62 63", 2, {}},
      {kUTF8, "F0 9F 98 80", 2, {0xD83D, 0xDE00}},
      {kUTF8, "F0 9F 98 80", 1, {}},
      {kUTF8, "41 F0 9F 98 80", 2, {}},
      {kUTF8, "41 E2 82 AC", 1, {}},
      {kUTF8, "41 80", 1, {}},
      {kUTF8, "", 4, {}},
      {437, "61", 1, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Hex(Convert(c.codePage, Bytes(c.bytes), c.capacity)), Hex(c.expected))
        << "code page " << c.codePage << ", input " << c.bytes << ", capacity " << c.capacity;
  }
}

TEST(CodePageTest, NegativeCountConvertsNothing) {
  ZChar out[4];
  EXPECT_EQ(NCodePage::MultiByteToWide(kANSI, "abc", -1, out, 4), 0);
  EXPECT_EQ(NCodePage::MultiByteToWide(kUTF8, "abc", -1, out, 4), 0);
  EXPECT_EQ(NCodePage::MultiByteToWide(kUTF8, "abc", 3, out, -1), 0);
}

}  // namespace
