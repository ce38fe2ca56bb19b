#include "Check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Text.h"

namespace {

using tavrel_tool::Finding;
using tavrel_tool::FindingKind;

const int kComma = 0;
const int kSemicolon = 1;

// A finding as the tests write it: the cell is {-1, -1} where there is none.
struct Expected {
  FindingKind kind;
  uint64_t line;
  int row;
  int column;
  std::u32string excerpt;
};

std::string Shown(const std::vector<Finding>& findings) {
  std::string out;
  for (const Finding& finding : findings) {
    out += std::to_string(finding.line) + " " +
           (finding.has_cell ? std::to_string(finding.row) + "," + std::to_string(finding.column) : "-") + " " +
           finding.message + " [" + tavrel_tool::ToUtf8(finding.excerpt) + "]\n";
  }
  return out;
}

void ExpectFindings(const std::string& bytes, int separator_id, const std::vector<Expected>& expected) {
  const std::vector<Finding> findings = tavrel_tool::CheckBytes(bytes, separator_id);
  ASSERT_EQ(findings.size(), expected.size()) << Shown(findings);
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(findings[i].kind, expected[i].kind) << Shown(findings);
    EXPECT_EQ(findings[i].line, expected[i].line) << Shown(findings);
    EXPECT_EQ(findings[i].has_cell, expected[i].row >= 0) << Shown(findings);
    if (findings[i].has_cell) {
      EXPECT_EQ(static_cast<int>(findings[i].row), expected[i].row) << Shown(findings);
      EXPECT_EQ(static_cast<int>(findings[i].column), expected[i].column) << Shown(findings);
    }
    EXPECT_EQ(findings[i].excerpt, expected[i].excerpt) << Shown(findings);
  }
}

std::string Utf16Le(const std::u16string& text) {
  std::string bytes = "\xFF\xFE";
  for (char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

struct Case {
  const char* name;
  std::string bytes;
  int separator_id;
  std::vector<Expected> expected;
};

TEST(CheckTest, FindsWhatALoadDropsWithItsLineAndCell) {
  const std::string runaway = "\"" + [] {
    std::string text;
    for (int i = 0; i < 10000; ++i) text += "a\"\"";
    return text;
  }();
  const Case cases[] = {
      {"clean", "a;b\r\nc;\"d;\"\"e\"\"\"\n", kSemicolon, {}},
      {"empty quoted fields keep their empty cells", "a;\"\";b\n\"x\";\"\";\"\"\n", kSemicolon, {}},
      {"before a stray quotation mark, whose field swallows a line break",
       "item;size\nPipe 12\" long;2\nTV;55\"\n",
       kSemicolon,
       {{FindingKind::kDroppedText, 2, 1, 0, U"Pipe 12"}}},
      {"after a closing quotation mark", "a;\"bc\"de;f\n", kSemicolon,
       {{FindingKind::kDroppedText, 1, 0, 1, U"\"bc\""}}},
      {"a quotation mark never closed", "a;\"b;c\nd;e\n", kSemicolon,
       {{FindingKind::kDroppedText, 1, 0, 1, U"\""}}},
      {"an empty quoted field before text", "a;\"\"x;b\n", kSemicolon,
       {{FindingKind::kDroppedText, 1, 0, 1, U"\"\""}}},
      {"a wider record stops the load, and what follows is never read",
       "a;b\nc;d;e\nf\"g;h\n",
       kSemicolon,
       {{FindingKind::kWiderRecord, 2, 1, 2, U"e"}}},
      {"a drop before the wider record", "a;b\nx\"y;d;e\n", kSemicolon,
       {{FindingKind::kDroppedText, 2, 1, 0, U"x\""}, {FindingKind::kWiderRecord, 2, 1, 2, U"e"}}},
      {"a NUL byte cuts an 8-bit line", std::string("a;b\0xyz\r\nc;d\n", 13), kSemicolon,
       {{FindingKind::kNulCut, 1, 0, 1, U"xyz"}}},
      {"a NUL byte in a UTF-8 line", std::string("\xEF\xBB\xBFh;i\nj\0\xC3\xA9k;l\n", 15), kSemicolon,
       {{FindingKind::kNulCut, 2, 1, 0, U"ék;l"}}},
      {"a NUL code unit cuts a UTF-16 field", Utf16Le(std::u16string(u"a;\"b\0c\"\rd\0;e\0\0\r", 15)), kSemicolon,
       {{FindingKind::kNulCut, 1, 0, 1, U"c"}}},
      {"NUL bytes that pad a line", std::string("a;b\0\0\r\nc\0\n", 11), kSemicolon, {}},
      {"UTF-8 without a mark", "name\nRen\xC3\xA9\x65\n", kSemicolon,
       {{FindingKind::kUtf8WithoutMark, 2, -1, -1, U"Ren\u00C3\u00A9e"}}},
      {"UTF-8 with its mark", "\xEF\xBB\xBFRen\xC3\xA9\x65\n", kSemicolon, {}},
      {"Windows-1252 that is not UTF-8", "Ren\xE9\x65\n", kSemicolon, {}},
      {"UTF-16 with LF line ends", Utf16Le(u"a;b\nc;d\n"), kSemicolon,
       {{FindingKind::kUtf16LineFeeds, 0, -1, -1, U""}}},
      {"UTF-16 lines end at CR", Utf16Le(u"a;b\rc\"d;e\r"), kSemicolon,
       {{FindingKind::kDroppedText, 2, 1, 0, U"c\""}}},
      {"a comma file read at semicolons", "a,b,c\n1,2,3\n", kSemicolon,
       {{FindingKind::kOtherSeparator, 0, -1, -1, U""}}},
      {"no separator gives steady records", "a,b\n1,2,3\n", kSemicolon, {}},
      {"the right separator", "a,b,c\n1,2,3\n", kComma, {}},
      {"no text", "", kSemicolon, {{FindingKind::kRefused, 0, -1, -1, U""}}},
      {"a mark alone", "\xFF\xFE", kSemicolon, {{FindingKind::kRefused, 0, -1, -1, U""}}},
      {"the matcher gives up", runaway, kSemicolon, {{FindingKind::kRefused, 0, -1, -1, U""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectFindings(c.bytes, c.separator_id, c.expected);
  }
}

}  // namespace
