#include "Text.h"

#include <gtest/gtest.h>

#include <string>

#include "Tavrel/Inspect.h"

namespace {

// The width functions need a UTF-8 locale, as in the tool.
class ZUtf8Locale : public ::testing::Environment {
 public:
  void SetUp() override { ASSERT_TRUE(NTool::UseUtf8Locale()); }
};
::testing::Environment* const kUtf8Locale = ::testing::AddGlobalTestEnvironment(new ZUtf8Locale);

// Shows a code-point string in failure messages.
std::string Shown(const std::u32string& text) { return NInspect::Utf8Of(text); }

TEST(TextTest, OneLineEscapesWhatATerminalCannotShow) {
  struct Case {
    std::u32string text;
    std::u32string expected;
  };
  const Case cases[] = {
      {U"plain", U"plain"},
      {U"two\nlines", U"two\\nlines"},
      {U"cr\r tab\t", U"cr\\r tab\\t"},
      {U"C:\\new", U"C:\\\\new"},
      {U"bell\a", U"bell\\u0007"},
      {std::u32string(U"nul\0end", 7), U"nul\\u0000end"},
      {U"del\x7F", U"del\\u007F"},
      {U"c1\x85", U"c1\\u0085"},
      {std::u32string{0xDC00}, U"\\uDC00"},
      {U"東京 e\u0301 \U0001F600", U"東京 e\u0301 \U0001F600"},
  };
  for (const Case& c : cases) EXPECT_EQ(NTool::OneLine(c.text), c.expected) << Shown(c.text);
}

TEST(TextTest, DisplayWidthCountsTerminalColumns) {
  struct Case {
    std::u32string text;
    int expected;
  };
  const Case cases[] = {
      {U"", 0}, {U"abc", 3}, {U"東京", 4}, {U"e\u0301", 1}, {U"\U0001F600", 2}, {U"ｶﾀｶﾅ", 4},
  };
  for (const Case& c : cases) EXPECT_EQ(NTool::DisplayWidth(c.text), c.expected) << Shown(c.text);
}

TEST(TextTest, FitToWidthPadsOrCutsWithAnEllipsis) {
  struct Case {
    std::u32string text;
    int width;
    std::u32string expected;
  };
  const Case cases[] = {
      {U"abc", 5, U"abc  "},
      {U"abc", 3, U"abc"},
      {U"abcdef", 4, U"abc…"},
      {U"ab", 1, U"…"},
      {U"ab", 0, U""},
      {U"東京都", 4, U"東… "},
      {U"東京都", 5, U"東京…"},
      {U"ae\u0301bc", 3, U"ae\u0301…"},
      {U"e\u0301", 1, U"e\u0301"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NTool::FitToWidth(c.text, c.width), c.expected) << Shown(c.text) << " in " << c.width;
  }
}

}  // namespace
