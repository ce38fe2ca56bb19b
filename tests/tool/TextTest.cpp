/*
 * Tests of the text functions the tool prints through. OneLine, Shown, ShownLines and ShownJson
 * escape what could steer a terminal. DisplayWidth counts terminal columns, and FitToWidth pads or
 * cuts to a width. A global gtest environment switches to a UTF-8 locale before the tests run,
 * because the width functions depend on it. Shown converts code points to UTF-8 so failure
 * messages can show them.
 */
#include "Text.h"

#include <gtest/gtest.h>

#include <string>

#include "Tavrel/Inspect.h"

namespace {

// The width functions need a UTF-8 locale, as in the tool.
class ZUtf8Locale : public ::testing::Environment {
 public:
  // AddGlobalTestEnvironment runs this SetUp once, before any test. The assert reports a locale
  // that UseUtf8Locale could not set.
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
      {U"csi\x9B"
       U"2J",
       U"csi\\u009B2J"},
      {U"\u202Eevil\u202C \u2066x\u2069", U"\\u202Eevil\\u202C \\u2066x\\u2069"},
      {std::u32string{0xDC00}, U"\\uDC00"},
      {U"東京 e\u0301 \U0001F600", U"東京 e\u0301 \U0001F600"},
  };
  for (const Case& c : cases) EXPECT_EQ(NTool::OneLine(c.text), c.expected) << Shown(c.text);
}

// Names and messages: shown as cells are, but a backslash in a path stays
// itself and bytes that are not UTF-8 are shown as such.
TEST(TextTest, ShownEscapesWhatCouldSteerATerminal) {
  struct Case {
    std::string bytes;
    std::string expected;
  };
  // Unlike OneLine, Shown leaves a backslash as itself. Bytes that are not valid UTF-8 appear as
  // \x with their hex value.
  const Case cases[] = {
      {"data/cities.csv", "data/cities.csv"},
      {"C:\\data\\x.csv", "C:\\data\\x.csv"},
      {"\x1B]0;title\x07.csv", "\\u001B]0;title\\u0007.csv"},
      {"two\nlines\ttab", "two\\nlines\\ttab"},
      {"csi\xC2\x9B"
       "2J del\x7F",
       "csi\\u009B2J del\\u007F"},
      {"\xE2\x80\xAE"
       "fdp.exe",
       "\\u202Efdp.exe"},
      {"Zürich 東京", "Zürich 東京"},
      {"bad\xFF\xC3", "bad\\xFF\\xC3"},
      {std::string("nul\0end", 7), "nul\\u0000end"},
  };
  for (const Case& c : cases) EXPECT_EQ(NTool::Shown(c.bytes), c.expected) << c.expected;
  // ShownLines keeps each line feed as a line break while escaping the ESC.
  EXPECT_EQ(NTool::ShownLines("usage:\n  \x1B[2J\n"), "usage:\n  \\u001B[2J\n");
}

// JSON already escapes what lies below U+0020; the layout's own line breaks stay.
TEST(TextTest, ShownJsonEscapesDelC1AndBidirectionalControls) {
  struct Case {
    std::string json;
    std::string expected;
  };
  // ShownJson writes lowercase hex. The last code point in the C1 list and the one after U+202E in
  // the bidirectional list are not controls, so they pass unchanged.
  const Case cases[] = {
      {"[\n  \"a\\u001b\"\n]", "[\n  \"a\\u001b\"\n]"},
      {"\"del\x7F\"", "\"del\\u007f\""},
      {"\"\xC2\x80\xC2\x9B\xC2\x9F\xC2\xA0\"", "\"\\u0080\\u009b\\u009f\xC2\xA0\""},
      {"\"\xE2\x80\xAA\xE2\x80\xAE\xE2\x80\xAF\xE2\x81\xA6\xE2\x81\xA9\"",
       "\"\\u202a\\u202e\xE2\x80\xAF\\u2066\\u2069\""},
      {"\"東京 \xF0\x9F\x98\x80\"", "\"東京 \xF0\x9F\x98\x80\""},
  };
  for (const Case& c : cases) EXPECT_EQ(NTool::ShownJson(c.json), c.expected) << c.expected;
}

TEST(TextTest, DisplayWidthCountsTerminalColumns) {
  struct Case {
    std::u32string text;
    int expected;
  };
  // CJK characters and emoji take 2 columns, a combining mark takes 0, and halfwidth katakana take
  // 1 each.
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
  // The ellipsis takes one column. When a wide character cannot fit before the ellipsis, a space
  // fills the gap, so 東 + … + space makes 4. A combining mark stays with its base, and a width of
  // 0 gives empty text.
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
