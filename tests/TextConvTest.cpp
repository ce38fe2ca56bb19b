/*
 * Tests the conversions from code page 1252 or UTF-8 bytes to UTF-16 ZText. Each conversion takes
 * its output buffer from the provider installed with SetTextConvBuffers. FakeProviderTest installs
 * a provider that records each request and can refuse them, which shows the requested sizes and
 * that no buffer or too little room yields empty text or null. ReportTest swaps the assert handler
 * so that broken preconditions are recorded and the call goes on. The death test keeps the default
 * handler, which ends the process with the expression, file and line.
 */
#include "Util/TextConv.h"

#include <Scrim/Buffers.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/Assert/Assert.h"
#include "tests/TestText.h"

namespace {

using NTestText::Bytes;
using NTestText::Hex;

// In 1252, byte 80 maps to 0x20AC while 81 passes through as 0x0081; a NUL inside is kept; the
// UTF-8 byte-order mark stays as 0xFEFF; an invalid byte after valid ones gives 0xFFFD.
TEST(TextConvTest, BuildersConvertEveryByteOfTheirCodePage) {
  const struct {
    bool utf8;
    const char* bytes;
    ZText expected;
  } cases[] = {
      {false, "", {}},
      {false, "63 61 66 E9", {0x0063, 0x0061, 0x0066, 0x00E9}},
      {false, "80", {0x20AC}},
      {false, "81", {0x0081}},
      {false, "61 00 62", {0x0061, 0x0000, 0x0062}},
      {false, "EF BB BF", {0x00EF, 0x00BB, 0x00BF}},
      {true, "", {}},
      {true, "63 61 66 C3 A9", {0x0063, 0x0061, 0x0066, 0x00E9}},
      {true, "F0 9F 98 80", {0xD83D, 0xDE00}},
      {true, "61 00 62", {0x0061, 0x0000, 0x0062}},
      {true, "EF BB BF", {0xFEFF}},
      {true, "C3 A9 FF", {0x00E9, 0xFFFD}},
  };
  for (const auto& c : cases) {
    const std::string bytes = Bytes(c.bytes);
    const ZText converted = c.utf8 ? UTF8ToWString(bytes) : ANSIToWString(bytes);
    // Compared as hex so that a failure shows the code units, labelled with the code page and
    // input.
    EXPECT_EQ(Hex(converted), Hex(c.expected)) << (c.utf8 ? "UTF-8 " : "1252 ") << c.bytes;
  }
}

TEST(TextConvTest, ANSIToWideReturnsNulTerminatedText) {
  // The input is NUL-terminated; the result is read back as ZText up to its own NUL.
  const ZChar* cafe = ANSIToWide("caf\xE9");
  ASSERT_NE(cafe, nullptr);
  EXPECT_EQ(Hex(ZText(cafe)), Hex(ZText{0x0063, 0x0061, 0x0066, 0x00E9}));

  // Empty input still gives a pointer, to a lone NUL.
  const ZChar* empty = ANSIToWide("");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty[0], ZChar(0));
}

TEST(TextConvTest, ConvertToWideLendsTheProvidersBuffer) {
  ZChar* out = nullptr;
  // Four UTF-8 bytes with room for 4 give 2 code units, and `out` is the provider's own buffer for
  // that capacity.
  EXPECT_EQ(ConvertToWide(kCodePageUTF8, "\xF0\x9F\x98\x80", 4, &out, 4), 2);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out, NBuffers::GetTextConvBuffers().GetWideCharBuffer(4));
}

// An in-memory provider that lends buffers of exactly the size asked, so the
// sanitizer sees any write past them, or refuses to lend any.
class FakeBuffers final : public NBuffers::IBuffers {
 public:
  int32_t GetWideCharCapacity() override { return capacity_; }
  // Every request is recorded, even refused or negative ones; each lent array replaces the
  // previous one, so an earlier pointer no longer points to live memory.
  ZChar* GetWideCharBuffer(int32_t count) override {
    requests.push_back(count);
    if (refuse || count < 0) return nullptr;
    buffer_.reset(new ZChar[count]);
    capacity_ = count;
    return buffer_.get();
  }

  // Set by a test to make every request fail.
  bool refuse = false;
  std::vector<int32_t> requests;

 private:
  std::unique_ptr<ZChar[]> buffer_;
  int32_t capacity_ = 0;
};

class FakeProviderTest : public ::testing::Test {
 protected:
  // TearDown puts the default provider back, so later tests never reach `fake_` after it is
  // destroyed.
  void SetUp() override { SetTextConvBuffers(&fake_); }
  void TearDown() override { SetTextConvBuffers(&NBuffers::GetTextConvBuffers()); }

  FakeBuffers fake_;
};

TEST_F(FakeProviderTest, AsksForAsManyCodeUnitsAsBytes) {
  // Requests follow the byte count: "abc" asks 3, the four-byte emoji asks 4 for its 2 units, and
  // ANSIToWide "ab" asks 3, one more than its bytes.
  EXPECT_EQ(ANSIToWString("abc").size(), 3u);
  EXPECT_EQ(UTF8ToWString("\xF0\x9F\x98\x80").size(), 2u);
  EXPECT_NE(ANSIToWide("ab"), nullptr);
  // The empty string still asks, for nothing.
  EXPECT_TRUE(UTF8ToWString("").empty());
  EXPECT_EQ(fake_.requests, (std::vector<int32_t>{3, 4, 3, 0}));
}

TEST_F(FakeProviderTest, NoBufferMeansNoText) {
  fake_.refuse = true;
  EXPECT_TRUE(ANSIToWString("abc").empty());
  EXPECT_TRUE(UTF8ToWString("abc").empty());
  EXPECT_EQ(ANSIToWide("abc"), nullptr);
  // `out` starts non-null so that the failed conversion is seen to clear it.
  ZChar stale = 0;
  ZChar* out = &stale;
  EXPECT_EQ(ConvertToWide(kCodePageANSI, "abc", 3, &out, 3), 0);
  EXPECT_EQ(out, nullptr);
  // Each of the four calls asked once, although every request was refused.
  EXPECT_EQ(fake_.requests.size(), 4u);
}

TEST_F(FakeProviderTest, TextThatDoesNotFitConvertsToNothing) {
  // U+1F600: four bytes, two code units.
  const char* emoji = "\xF0\x9F\x98\x80";
  const struct {
    int32_t byteCount, capacity, expected;
  } cases[] = {{4, 4, 2}, {4, 2, 2}, {4, 1, 0}, {4, 0, 0}, {0, 4, 0}};
  for (const auto& c : cases) {
    ZChar* out = nullptr;
    EXPECT_EQ(ConvertToWide(kCodePageUTF8, emoji, c.byteCount, &out, c.capacity), c.expected)
        << c.byteCount << " bytes in " << c.capacity;
    // `out` is set exactly when something was converted.
    EXPECT_EQ(out != nullptr, c.expected > 0) << c.byteCount << " bytes in " << c.capacity;
  }
  // The provider is asked for the capacity every time, 0 included.
  EXPECT_EQ(fake_.requests, (std::vector<int32_t>{4, 2, 1, 0, 4}));
}

TEST_F(FakeProviderTest, InputBeyondSigned32BitCountsFailsWithoutReading) {
  // Only the size is looked at: nothing behind the one byte is read.
  const size_t tooLong = static_cast<size_t>(std::numeric_limits<int32_t>::max()) + 1;
  // The size is refused before any request, as the empty request list shows.
  EXPECT_TRUE(ConvertToWString(kCodePageANSI, "a", tooLong).empty());
  EXPECT_TRUE(ConvertToWString(kCodePageUTF8, "a", tooLong).empty());
  EXPECT_TRUE(fake_.requests.empty());
}

// Records reports instead of ending the process.
class ReportTest : public ::testing::Test {
 protected:
  // Reports live in a static vector, so it is cleared before each test.
  void SetUp() override {
    reports().clear();
    // The handler is a lambda without captures, so it reaches the reports through the static
    // reports(); SetHandler returns the previous handler, which TearDown restores.
    previous_ = NAssert::SetHandler([](const wchar_t* expression, const wchar_t* file, unsigned line) {
      const std::wstring path(file);
      // Reports from TextConv keep only expression and line; any other report also names its path.
      const bool fromTextConv = path.find(L"Util/TextConv") != std::wstring::npos;
      reports().push_back(std::wstring(expression) + L"@" + std::to_wstring(line) +
                          (fromTextConv ? L"" : L" in " + path));
    });
  }
  void TearDown() override {
    NAssert::SetHandler(previous_);
    // The provider is restored too, because a test here sets it to null.
    SetTextConvBuffers(&NBuffers::GetTextConvBuffers());
  }

  static std::vector<std::wstring>& reports() {
    static std::vector<std::wstring> all;
    return all;
  }

 private:
  NAssert::Handler previous_ = nullptr;
};

TEST_F(ReportTest, NullStringIsReportedAndConvertsToNothing) {
  ZChar* out = nullptr;
  // A null string with a nonzero length is reported once, converts to 0 units and clears `out`.
  EXPECT_EQ(ConvertToWide(kCodePageANSI, nullptr, 3, &out, 3), 0);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(reports(), std::vector<std::wstring>{L"pString@147"});
}

TEST_F(ReportTest, MissingProviderIsReportedAndConvertsToNothing) {
  // With no provider, each of the four calls below reports once and gives nothing.
  SetTextConvBuffers(nullptr);
  ZChar* out = nullptr;
  EXPECT_EQ(ConvertToWide(kCodePageANSI, "abc", 3, &out, 3), 0);
  EXPECT_EQ(out, nullptr);
  EXPECT_TRUE(ANSIToWString("abc").empty());
  EXPECT_TRUE(UTF8ToWString("abc").empty());
  EXPECT_EQ(ANSIToWide("abc"), nullptr);
  EXPECT_EQ(reports(), std::vector<std::wstring>(4, L"mpBuffers@148"));
}

TEST_F(ReportTest, NullANSIStringIsReportedAndGivesNull) {
  EXPECT_EQ(ANSIToWide(nullptr), nullptr);
  EXPECT_EQ(reports(), std::vector<std::wstring>{L"pANSIString@206"});
}

using TextConvDeathTest = ::testing::Test;

// No handler is set here, so the default one ends the process. EXPECT_DEATH runs each statement in
// a child process, so setting a null provider there leaves this process's provider alone.
TEST_F(TextConvDeathTest, PreconditionsAreReportedWithTheirLines) {
  ZChar* out = nullptr;
  EXPECT_DEATH(ConvertToWide(kCodePageANSI, nullptr, 1, &out, 1),
               "Assertion failed: pString, file Util/TextConv.cpp, line 147");
  EXPECT_DEATH(
      {
        SetTextConvBuffers(nullptr);
        ANSIToWString("a");
      },
      "Assertion failed: mpBuffers, file Util/TextConv.cpp, line 148");
  EXPECT_DEATH(ANSIToWide(nullptr), "Assertion failed: pANSIString, file Util/TextConv.cpp, line 206");
}

}  // namespace
