/*
 * Tests the findings of NTool::CheckBytes and what PrintFindings says of them. It also tests the
 * separator SteadySeparator picks and whether the survey agrees with the table Load measures.
 * Cases compare each finding in order with an expected kind, line, byte offset, cell and excerpt.
 * Further runs on random text, in each encoding and at several separator ids, write temporary
 * files and check the survey and every finding's claims against ZCSVTable::Load of those same
 * bytes.
 */
#include "Check.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "LoadClaims.h"
#include "Tavrel/Inspect.h"
#include "Text.h"

namespace {

using NTool::ZFinding;
using NTool::ZFindingKind;

// Separator ids as CheckBytes and SteadySeparator take and return them.
const int kComma = 0;
const int kSemicolon = 1;
const int kColon = 3;

// A finding as the tests write it: the cell is {-1, -1} where there is none,
// the offset 0 where there is no place.
struct ZExpected {
  ZFindingKind kind;
  uint64_t line;
  // A byte offset into the file; the printed findings below show it as "byte N".
  uint64_t offset;
  int row;
  int column;
  std::u32string excerpt;
};

// One line per finding, for failure messages: line, @offset, the cell as row,column or "-" without
// one, the message and the excerpt in brackets.
std::string Shown(const std::vector<ZFinding>& findings) {
  std::string out;
  for (const ZFinding& finding : findings) {
    out += std::to_string(finding.line) + " @" + std::to_string(finding.offset) + " " +
           (finding.hasCell ? std::to_string(finding.row) + "," + std::to_string(finding.column) : "-") +
           " " + finding.message + " [" + NInspect::Utf8Of(finding.excerpt) + "]\n";
  }
  return out;
}

void ExpectFindings(const std::string& bytes, int separatorId, const std::vector<ZExpected>& expected) {
  const std::vector<ZFinding> findings = NTool::CheckBytes(bytes, separatorId);
  // An ASSERT rather than an EXPECT, so that when the counts differ the loop below never indexes
  // past the shorter vector.
  ASSERT_EQ(findings.size(), expected.size()) << Shown(findings);
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(findings[i].kind, expected[i].kind) << Shown(findings);
    EXPECT_EQ(findings[i].line, expected[i].line) << Shown(findings);
    EXPECT_EQ(findings[i].offset, expected[i].offset) << Shown(findings);
    // Expected row -1 means no cell; row and column are compared only when the finding has one.
    EXPECT_EQ(findings[i].hasCell, expected[i].row >= 0) << Shown(findings);
    if (findings[i].hasCell) {
      EXPECT_EQ(static_cast<int>(findings[i].row), expected[i].row) << Shown(findings);
      EXPECT_EQ(static_cast<int>(findings[i].column), expected[i].column) << Shown(findings);
    }
    EXPECT_EQ(findings[i].excerpt, expected[i].excerpt) << Shown(findings);
  }
}

// `text` as a UTF-16 file with its mark, little-endian unless `bigEndian`.
std::string Utf16(const std::u16string& text, bool bigEndian) {
  // The byte order mark comes first, then each unit as two bytes; for example u'a' (0x0061)
  // becomes "\x61\x00" little-endian and "\x00\x61" big-endian.
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

std::string Utf16Le(const std::u16string& text) { return Utf16(text, false); }
std::string Utf16Be(const std::u16string& text) { return Utf16(text, true); }

struct Case {
  const char* name;
  std::string bytes;
  int separatorId;
  std::vector<ZExpected> expected;
};

// Files of every kind of finding, and files like them that have none.
std::vector<Case> FindingCases() {
  // An opening quotation mark followed by 10000 repeats of a"" gives a quoted field of 30000
  // characters that never closes; the case named "the matcher gives up" expects kRefused for it.
  const std::string runaway = "\"" + [] {
    std::string text;
    for (int i = 0; i < 10000; ++i) text += "a\"\"";
    return text;
  }();
  return {
      {"clean", "a;b\r\nc;\"d;\"\"e\"\"\"\n", kSemicolon, {}},
      {"empty quoted fields keep their empty cells", "a;\"\";b\n\"x\";\"\";\"\"\n", kSemicolon, {}},
      {"before a stray quotation mark, whose field swallows a line break",
       "item;size\nPipe 12\" long;2\nTV;55\"\n",
       kSemicolon,
       {{ZFindingKind::kDroppedText, 2, 10, 1, 0, U"Pipe 12"},
        {ZFindingKind::kShortRecords, 2, 10, 1, 1, U"Pipe 12\" long;2\nTV;55\""}}},
      {"after a closing quotation mark",
       "a;\"bc\"de;f\n",
       kSemicolon,
       {{ZFindingKind::kDroppedText, 1, 2, 0, 1, U"\"bc\""}}},
      {"a quotation mark never closed",
       "a;\"b;c\nd;e\n",
       kSemicolon,
       {{ZFindingKind::kDroppedText, 1, 2, 0, 1, U"\""}, {ZFindingKind::kShortRecords, 2, 7, 1, 2, U"d;e"}}},
      {"an empty quoted field before text",
       "a;\"\"x;b\n",
       kSemicolon,
       {{ZFindingKind::kDroppedText, 1, 2, 0, 1, U"\"\""}}},
      {"a wider record stops the load, and what follows is never read",
       "a;b\nc;d;e\nf\"g;h\n",
       kSemicolon,
       {{ZFindingKind::kWiderRecord, 2, 8, 1, 2, U"e"}}},
      {"a drop before the wider record",
       "a;b\nx\"y;d;e\n",
       kSemicolon,
       {{ZFindingKind::kDroppedText, 2, 4, 1, 0, U"x\""}, {ZFindingKind::kWiderRecord, 2, 10, 1, 2, U"e"}}},
      {"a NUL byte cuts an 8-bit line",
       std::string("a;b\0xyz\r\nc;d\n", 13),
       kSemicolon,
       {{ZFindingKind::kNulCut, 1, 3, 0, 1, U"xyz"}}},
      {"a NUL byte in a UTF-8 line",
       std::string("\xEF\xBB\xBFh;i\nj\0\xC3\xA9k;l\n", 15),
       kSemicolon,
       {{ZFindingKind::kShortRecords, 2, 7, 1, 1, U"j"}, {ZFindingKind::kNulCut, 2, 8, 1, 0, U"ék;l"}}},
      {"a NUL code unit cuts a UTF-16 field",
       Utf16Le(std::u16string(u"a;\"b\0c\"\rd\0;e\0\0\r", 15)),
       kSemicolon,
       {{ZFindingKind::kNulCut, 1, 10, 0, 1, U"c"}}},
      {"NUL bytes that pad a line",
       std::string("a;b\0\0\r\nc\0\n", 11),
       kSemicolon,
       {{ZFindingKind::kShortRecords, 2, 7, 1, 1, U"c"}, {ZFindingKind::kBlankLines, 3, 10, 2, 0, U""}}},
      {"UTF-8 without a mark",
       "name\nRen\xC3\xA9\x65\n",
       kSemicolon,
       {{ZFindingKind::kUtf8WithoutMark, 2, 8, 1, 0, U"Ren\u00C3\u00A9e"}}},
      {"UTF-8 with its mark", "\xEF\xBB\xBFRen\xC3\xA9\x65\n", kSemicolon, {}},
      {"Windows-1252 that is not UTF-8", "Ren\xE9\x65\n", kSemicolon, {}},
      {"UTF-16 with LF line ends",
       Utf16Le(u"a;b\nc;d\n"),
       kSemicolon,
       {{ZFindingKind::kUtf16LineFeeds, 0, 0, -1, -1, U""}}},
      {"UTF-16 lines end at CR",
       Utf16Le(u"a;b\rc\"d;e\r"),
       kSemicolon,
       {{ZFindingKind::kDroppedText, 2, 10, 1, 0, U"c\""}}},
      {"a comma file read at semicolons",
       "a,b,c\n1,2,3\n",
       kSemicolon,
       {{ZFindingKind::kOtherSeparator, 0, 0, -1, -1, U""}}},
      {"no separator gives steady records", "a,b\n1,2,3\n", kSemicolon, {}},
      {"the right separator", "a,b,c\n1,2,3\n", kComma, {}},
      {"a wider record at the separator that splits times",
       "a,b\n12:30,c\n",
       kColon,
       {{ZFindingKind::kOtherSeparator, 0, 0, -1, -1, U""},
        {ZFindingKind::kWiderRecord, 2, 7, 1, 1, U"30,c"}}},
      {"records of different widths at the separator that splits times",
       "12:30,a\nb,c\n",
       kColon,
       {{ZFindingKind::kOtherSeparator, 0, 0, -1, -1, U""},
        {ZFindingKind::kShortRecords, 2, 8, 1, 1, U"b,c"}}},
      {"records of different widths, no separator steadier",
       "a;b;c\n1;2\n",
       kSemicolon,
       {{ZFindingKind::kShortRecords, 2, 6, 1, 2, U"1;2"}}},
      {"short records after a quoted line break, one of a single empty quoted field",
       "a;\"b\nc\";d\n\"\"\ne;f;g\nh\n",
       kSemicolon,
       {{ZFindingKind::kShortRecords, 3, 10, 1, 1, U"\"\""}}},
      {"blank lines, of CR LF, and one at the end",
       "a;b\r\n\r\nc;d\r\n\r\n",
       kSemicolon,
       {{ZFindingKind::kBlankLines, 2, 5, 1, 0, U""}}},
      {"a blank first line", "\na\nb\n", kSemicolon, {{ZFindingKind::kBlankLines, 1, 0, 0, 0, U""}}},
      {"a blank UTF-16 line",
       Utf16Le(u"a;b\r\rc;d\r"),
       kSemicolon,
       {{ZFindingKind::kBlankLines, 2, 10, 1, 0, U""}}},
      {"a blank line in a quoted field", "a;\"x\n\ny\"\nb;c\n", kSemicolon, {}},
      {"short records and blank lines after a wider record are never read",
       "a;b\nc;d;e\n\nf\n",
       kSemicolon,
       {{ZFindingKind::kWiderRecord, 2, 8, 1, 2, U"e"}}},
      {"lines ended by CR alone",
       "John,25,xxx\rSamantha,28,yyy\r\n",
       kComma,
       {{ZFindingKind::kCrLineEnds, 1, 11, 0, 2, U"xxx\rSamantha"}}},
      {"lines ended by CR alone, no LF at all",
       "a1\ra2\r",
       kSemicolon,
       {{ZFindingKind::kCrLineEnds, 1, 2, 0, 0, U"a1\ra2\r"}}},
      {"lines ended by CR alone in UTF-8",
       "\xEF\xBB\xBFk;v\r\xC3\xA9;1\r",
       kSemicolon,
       {{ZFindingKind::kCrLineEnds, 1, 6, 0, 1, U"v\r\u00E9"}}},
      {"lines ended by CR alone, a CR in dropped text",
       "\"a\",b\r\"c\",d\r",
       kComma,
       {{ZFindingKind::kDroppedText, 1, 4, 0, 1, U"b\r"},
        {ZFindingKind::kCrLineEnds, 1, 5, 0, 1, U"b\r\"c\""}}},
      {"a CR inside a quoted field", "a;\"x\ry\";b\r\n\"1\r\";2;3\r\n", kSemicolon, {}},
      {"as many CRs in unquoted fields as lines ended by LF",
       "a\rb\nc\rd\n",
       kSemicolon,
       {{ZFindingKind::kCrLineEnds, 1, 1, 0, 0, U"a\rb"}}},
      {"a CR in an unquoted field of a file with LF line ends",
       "a;b\rc\nd;e\nf;g\n",
       kSemicolon,
       {{ZFindingKind::kLoneCr, 1, 3, 0, 1, U"b\rc"}}},
      {"CRs in unquoted fields of a file with CR LF line ends, one at its end",
       "a\rb;c\r\nd;e\rf\r\ng;h\r\nx;y\r\nz;w\r",
       kSemicolon,
       {{ZFindingKind::kLoneCr, 1, 1, 0, 0, U"a\rb"},
        {ZFindingKind::kLoneCr, 2, 10, 1, 1, U"e\rf"},
        {ZFindingKind::kLoneCr, 5, 27, 4, 1, U"w\r"}}},
      {"a CR after a character of three UTF-8 bytes",
       "\xEF\xBB\xBF"
       "a;b\n\xE2\x82\xAC\rx;c\nd;e\nf;g\n",
       kSemicolon,
       {{ZFindingKind::kLoneCr, 2, 10, 1, 0, U"\u20AC\rx"}}},
      {"two CRs in a line, each after UTF-8 of four bytes",
       "\xEF\xBB\xBF\xF0\x9F\x98\x80\rx;\xF0\x9F\x98\x80\ry\nb;c\nd;e\nf;g\n",
       kSemicolon,
       {{ZFindingKind::kLoneCr, 1, 7, 0, 0, U"\U0001F600\rx"},
        {ZFindingKind::kLoneCr, 1, 14, 0, 1, U"\U0001F600\ry"}}},
      {"a CR after Windows-1252 letters",
       "\xE9\xE9;b\rc\nd;e\n",
       kSemicolon,
       {{ZFindingKind::kLoneCr, 1, 4, 0, 1, U"b\rc"}}},
      {"a CR in dropped text is part of that finding",
       "a;b\nc\r\"d\";e\nf;g\nh;i\n",
       kSemicolon,
       {{ZFindingKind::kDroppedText, 2, 4, 1, 0, U"c\r"}}},
      {"CR LF in a quoted field",
       "a;\"x\r\ny\"\r\n",
       kSemicolon,
       {{ZFindingKind::kCrLfInQuotedField, 1, 4, 0, 1, U"\"x\ny\""}}},
      {"CR LF in a quoted field twice, after UTF-8 beyond ASCII",
       "\xEF\xBB\xBF\"\xC3\xA9\r\n\xC3\xBC\r\nz\";b\r\n",
       kSemicolon,
       {{ZFindingKind::kCrLfInQuotedField, 1, 6, 0, 0, U"\"\u00E9\n\u00FC\nz\""}}},
      {"CR LF in a quoted field after an LF in it",
       "a;\"x\ny\r\nz\"\n",
       kSemicolon,
       {{ZFindingKind::kCrLfInQuotedField, 2, 6, 0, 1, U"y\nz\""}}},
      {"a CR and CR LF far into long fields",
       "a;b\n" + std::string(50, 'x') + "\ry;\"" + std::string(50, 'z') + "\r\nw\"\nc;d\nf;g\n",
       kSemicolon,
       {{ZFindingKind::kLoneCr, 2, 54, 1, 0, std::u32string(20, U'x') + U"\ry"},
        {ZFindingKind::kCrLfInQuotedField, 2, 108, 1, 1, std::u32string(20, U'z') + U"\nw\""}}},
      {"LF alone in a quoted field", "a;\"x\ny\"\r\n", kSemicolon, {}},
      {"UTF-16: CR and CR LF in a quoted field end lines",
       Utf16Le(u"a;\"x\r\ny\"\rc;\"d\re\"\r"),
       kSemicolon,
       {}},
      {"a wider record after UTF-8 of four bytes",
       "\xEF\xBB\xBF\xC3\xA9;\xE2\x82\xAC\n\xF0\x9F\x98\x80;\xC3\xBC;z\n",
       kSemicolon,
       {{ZFindingKind::kWiderRecord, 2, 18, 1, 2, U"z"}}},
      {"a wider record after ill-formed UTF-8",
       "\xEF\xBB\xBF"
       "a;b\n\xF0\x9F\x98;c;d\n",
       kSemicolon,
       {{ZFindingKind::kWiderRecord, 2, 13, 1, 2, U"d"}}},
      {"a wider record in a UTF-16LE line holding an LF",
       Utf16Le(u"a;b\r\nc\nd;e;f\r"),
       kSemicolon,
       {{ZFindingKind::kWiderRecord, 2, 24, 1, 2, U"f"}}},
      {"a wider record in UTF-16BE",
       Utf16Be(u"\u00E9;b\rc;d;e\r"),
       kSemicolon,
       {{ZFindingKind::kWiderRecord, 2, 18, 1, 2, U"e"}}},
      {"text dropped and a wider record in a file of CR LF lines",
       "a;b\r\nc;d\r\nx\"y;z\r\nq;r;s\r\n",
       kSemicolon,
       {{ZFindingKind::kDroppedText, 3, 10, 2, 0, U"x\""}, {ZFindingKind::kWiderRecord, 4, 21, 3, 2, U"s"}}},
      {"no text", "", kSemicolon, {{ZFindingKind::kRefused, 0, 0, -1, -1, U""}}},
      {"a mark alone", "\xFF\xFE", kSemicolon, {{ZFindingKind::kRefused, 0, 0, -1, -1, U""}}},
      {"the matcher gives up", runaway, kSemicolon, {{ZFindingKind::kRefused, 0, 0, -1, -1, U""}}},
      {"empty lines under a wide header: a table over 100 times the file's size",
       std::string(199, ';') + "\n" + std::string(1000, '\n'),
       kSemicolon,
       {{ZFindingKind::kLargeTable, 0, 0, -1, -1, U""}, {ZFindingKind::kBlankLines, 2, 200, 1, 0, U""}}},
      {"the same lines under a narrow header",
       ";\n" + std::string(1000, '\n'),
       kSemicolon,
       {{ZFindingKind::kBlankLines, 2, 2, 1, 0, U""}}},
  };
}

TEST(CheckTest, FindsWhatALoadDropsWithItsLineAndCell) {
  for (const Case& c : FindingCases()) {
    // Labels every failure inside ExpectFindings with the case's name.
    SCOPED_TRACE(c.name);
    ExpectFindings(c.bytes, c.separatorId, c.expected);
  }
}

// What check says of short records and blank lines: how many, the first few
// with their lines, and the width Load pads them to.
TEST(CheckTest, SaysHowLoadPadsShortRecordsAndBlankLines) {
  // The expected texts hold a "…", and the test asserts the UTF-8 locale before comparing printed
  // output with them.
  ASSERT_TRUE(NTool::UseUtf8Locale());
  const struct {
    const char* name;
    std::string bytes;
    std::string expected;
  } cases[] = {
      {"one short record", "a;b;c\n1;2\n",
       "f:2: byte 6, row 1, column 2: this record has 2 fields, fewer than the 3 of the first: Load pads it "
       "with "
       "empty cells at the end, so a value after a missing separator sits under the wrong column: \"1;2\"\n"},
      {"more short records than are listed", "a;b;c\n1;2\n3;4;5\n6\n7;8\n\"\"\n9\n",
       "f:2: byte 6, row 1, column 2: this record has 2 fields, fewer than the 3 of the first, and 4 more "
       "records have fewer (line 4: 1 field, line 5: 2 fields, line 6: 1 field, …): Load pads each with "
       "empty "
       "cells at the end, so a value after a missing separator sits under the wrong column: \"1;2\"\n"},
      {"a blank last line", "a;b\n1;2\n\n",
       "f:3: byte 8, row 2, column 0: Load makes this blank line a row of 2 empty cells\n"},
      {"two blank lines", "a\n\nb\n\n",
       "f:2: byte 2, row 1, column 0: Load makes this blank line a row of 1 empty "
       "cell, and 1 more blank line likewise (line 4)\n"},
      {"many blank lines", "a;b\n\n\n1;2\n\n\n\n",
       "f:2: byte 4, row 1, column 0: Load makes this blank line a row of 2 empty cells, and 4 more blank "
       "lines "
       "likewise (lines 3, 5, 6, …)\n"},
      {"records that all match", "a;b\n1;2\n\"\";\n", ""},
  };
  for (const auto& c : cases) {
    std::ostringstream out;
    // Every case runs at semicolons with "f" as the file name; a file with no findings must print
    // nothing at all.
    NTool::PrintFindings("f", NTool::CheckBytes(c.bytes, kSemicolon), out);
    EXPECT_EQ(out.str(), c.expected) << c.name;
  }
}

// Text made of the pieces a split turns on, `pieces` of them drawn at random:
// separators, quotation marks (single and doubled), line ends of every kind,
// UTF-8 beyond ASCII, and with `nuls` now and then a NUL.
std::string RandomText(std::mt19937* random, size_t pieces, bool nuls) {
  static const char* const kPieces[] = {"a",    "bc", "\xC3\xA9", ";",    ",", ":",    "\t",       "\"",
                                        "\"\"", "\n", "\r",       "\r\n", " ", "x\"y", "\"q;\nr\""};
  const size_t kinds = sizeof kPieces / sizeof kPieces[0];
  std::string text;
  for (size_t i = 0; i < pieces; ++i) {
    // With `nuls`, each piece is a NUL byte one time in 200 on average, in place of a drawn piece;
    // the other pieces are drawn uniformly from the table.
    text += nuls && (*random)() % 200 == 0 ? std::string(1, '\0') : kPieces[(*random)() % kinds];
  }
  return text;
}

// --separator auto takes the separator under which every record has as many
// fields as the first, two or more: the one with the most fields where
// several do, the first in the catalogue on a tie; none for a single field,
// a record of another width, a file without text. The bytes are decoded as
// Load decodes them, line ends and quoted line breaks included.
TEST(CheckTest, SteadySeparatorIsTheOneEveryRecordSplitsAlikeAt) {
  // The tab's separator id, needed only by this test.
  const int kTab = 5;
  const struct {
    const char* name;
    std::string bytes;
    int expected;
  } cases[] = {
      {"commas", "a,b,c\n1,2,3\n", kComma},
      {"no line end at the end", "a,b\n1,2", kComma},
      {"semicolons", "a;b\n1;2\n", kSemicolon},
      {"tabs in UTF-16", Utf16Le(u"a\tb\r1\t2\r"), kTab},
      {"a comma inside quotation marks", "a;\"b,c\"\n1;2\n", kSemicolon},
      {"a line break inside quotation marks", "a,\"b\nc\"\n1,2\n", kComma},
      {"more fields at colons than at commas", "12:30,a:b\n1:2,3:4\n", kColon},
      {"a tie goes to the first in the catalogue", "a,b;c\n1,2;3\n", kComma},
      {"one field", "abc\ndef\n", -1},
      {"records of different widths everywhere", "a,b\n1,2,3\n", -1},
      {"no text", "", -1},
      {"a mark alone", "\xEF\xBB\xBF", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(NTool::SteadySeparator(c.bytes), c.expected) << c.name;
}

// `text` (ASCII and UTF-8's e-acute, NUL bytes allowed) as a file in each of
// the encodings Load reads, chosen by `which`: Windows-1252, UTF-8 with its
// mark, UTF-16LE or UTF-16BE.
std::string Encoded(const std::string& text, unsigned which) {
  // 0 is the text as it is, 1 adds the UTF-8 mark, 2 is UTF-16LE and 3 is UTF-16BE.
  if (which == 0) return text;
  if (which == 1) return "\xEF\xBB\xBF" + text;
  std::u16string units;
  for (size_t at = 0; at < text.size(); ++at) {
    // A 0xC3 byte is taken as the start of é: it becomes U+00E9 and its second byte is skipped.
    // Every other byte becomes one unit.
    const bool acute = static_cast<unsigned char>(text[at]) == 0xC3;
    units.push_back(acute ? u'\u00E9' : static_cast<char16_t>(text[at]));
    at += acute ? 1 : 0;
  }
  std::string bytes = which == 2 ? "\xFF\xFE" : "\xFE\xFF";
  for (char16_t unit : units) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += which == 2 ? low : high;
    bytes += which == 2 ? high : low;
  }
  return bytes;
}

// The places CheckBytes finds text lost in `bytes`.
uint64_t PlacesFound(const std::string& bytes, int separatorId) {
  const std::vector<ZFinding> findings = NTool::CheckBytes(bytes, separatorId);
  // Counts only the findings that NTool::LosesText selects.
  return static_cast<uint64_t>(std::count_if(findings.begin(), findings.end(), NTool::LosesText));
}

// The survey show and info take the table's measure and the drop hint from
// measures the table Load builds from the same file, and its count of lost
// text, where it counts, is what check finds: on random text at every
// separator and in every encoding, and on files of several blocks, whose
// quoted fields and dropped text straddle the blocks, and whose split the
// scanner hands over.
TEST(CheckTest, SurveyMeasuresWhatLoadBuildsAndCountsWhatCheckFinds) {
  // The process id in the file name gives separate test processes separate files.
  const std::string path = testing::TempDir() + "tavrel-survey-" + std::to_string(getpid()) + ".csv";
  const ZText widePath(path.begin(), path.end());
  // Whether the survey counted, and then what check finds.
  const auto countIsFound = [&](const std::string& bytes, int separatorId, const std::string& what) {
    const std::string shown =
        what + " at separator " + std::to_string(separatorId) + ": " + testing::PrintToString(bytes);
    // The separator's character is looked up by id in a default table, as the survey and the
    // measured Load both take a character.
    const ZChar separator = ZCSVTable().GetSeparator(separatorId);
    const NInspect::ZSurvey survey = NInspect::Survey(bytes, separator);
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    NInspect::ZTableMeasure built{};
    const NInspect::ZLoadFailure failure = NInspect::MeasureLoad(widePath, separator, &built).failure;
    // The survey has measures exactly when Load succeeds or fails only by a wider record.
    EXPECT_EQ(survey.measured,
              failure == NInspect::ZLoadFailure::kNone || failure == NInspect::ZLoadFailure::kWiderRecord)
        << shown;
    if (survey.measured) {
      EXPECT_EQ(survey.measure.rows, built.rows) << shown;
      EXPECT_EQ(survey.measure.columns, built.columns) << shown;
      EXPECT_EQ(survey.measure.bytes, built.bytes) << shown;
    }
    // A survey that did not count lost text has nothing to compare, and the lambda returns false
    // so the caller can tell how often counting happened.
    if (!survey.lossCounted) return false;
    EXPECT_EQ(survey.lostPlaces, PlacesFound(bytes, separatorId)) << shown;
    return true;
  };

  // A fixed seed makes every run draw the same texts.
  std::mt19937 random(23);
  const int kTexts = 3000;
  int counted = 0;
  for (int i = 0; i < kTexts; ++i) {
    const std::string text = RandomText(&random, random() % 40, true);
    // Up to 39 pieces in a random encoding, at one of the six separator ids 0 to 5.
    counted += countIsFound(Encoded(text, random() % 4), static_cast<int>(random() % 6), "random text");
  }
  // Guards against a comparison that passes only because the survey almost never counted.
  EXPECT_GT(counted, kTexts / 2) << "the survey counted too seldom to be compared";

  // A first record wider than any after it.
  std::string blocks = std::string(2000, ';') + "\n";
  while (blocks.size() < 300000) {
    // Each round adds a quoted field of up to 8999 q's, whose quoted LF keeps it one record, plus
    // stray and doubled quotation marks, so quoted fields and drops fall across block boundaries.
    blocks += "1;\"" + std::string(random() % 9000, 'q') + "\n\"\"x\";2;a\"b;\"\";\n";
    blocks += RandomText(&random, 50, false) + "\n";
  }
  for (unsigned which = 0; which < 4; ++which) {
    EXPECT_TRUE(countIsFound(Encoded(blocks, which), kSemicolon, "blocks")) << which;
  }
  // A header, then a field of 300 a's ending in a stray quotation mark, with more quoted and
  // unquoted fields after it; the test expects the survey to count here.
  const std::string handsOver = "id;name\n" + std::string(300, 'a') + "\"\nx;\"y\"\nz\"w;v\n";
  EXPECT_TRUE(countIsFound(handsOver, kSemicolon, "handed over"));
  // A NUL unit of a UTF-16 file of several blocks, in the first block, long
  // let go by the end, or in the last: no count.
  std::string lines;
  while (lines.size() < 300000) lines += "a;b\n";
  EXPECT_TRUE(countIsFound(Encoded(lines, 2), kSemicolon, "lines"));
  // Offset 4 is the first character of the second line, and size - 2 is the last line's "b". In
  // UTF-16LE either NUL becomes a zero unit, and the survey must not count.
  for (const size_t at : {size_t{4}, lines.size() - 2}) {
    std::string nul = lines;
    nul[at] = '\0';
    EXPECT_FALSE(countIsFound(Encoded(nul, 2), kSemicolon, "a NUL")) << at;
  }
  std::remove(path.c_str());
}

// Every claim of every finding (the cell, what it holds, the rows and cells
// Load keeps, the result) holds against ZCSVTable::Load of the same file: on
// every case above, which show every kind of finding, on the samples at
// every separator, and on random text in every encoding at every separator.
TEST(CheckTest, EveryClaimHoldsAgainstLoad) {
  const std::string path = testing::TempDir() + "tavrel-claims-" + std::to_string(getpid()) + ".csv";
  // The finding kinds seen over all the cases, so that a kind no case produces fails the test.
  std::set<ZFindingKind> kinds;
  const auto expectHeld = [&](const std::string& bytes, int separatorId, const std::string& what) {
    std::vector<ZFinding> findings;
    // Every belied claim becomes a failure of its own, with the bytes printed in full for
    // reproduction.
    for (const std::string& belied : NTesting::BeliedClaims(bytes, separatorId, path, &findings)) {
      ADD_FAILURE() << what << " at separator " << separatorId << ": " << belied << "\n"
                    << testing::PrintToString(bytes);
    }
    for (const ZFinding& finding : findings) kinds.insert(finding.kind);
  };
  for (const Case& c : FindingCases()) expectHeld(c.bytes, c.separatorId, c.name);
  // Expects the cases to produce as many distinct kinds as there are values up to kBlankLines.
  EXPECT_EQ(kinds.size(), static_cast<size_t>(ZFindingKind::kBlankLines) + 1) << "a kind of finding untried";

  for (const char* sample :
       {"cities-utf8.csv", "orders-utf16le.csv", "prices-cp1252.csv", "tasks-utf16be.csv"}) {
    std::ifstream in(std::string(TAVREL_EXAMPLES_DIR "/") + sample, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An empty read means the sample file was not found, so the test stops rather than checking
    // nothing.
    ASSERT_FALSE(bytes.empty()) << sample;
    // Each sample is checked at all six separator ids, not only its own.
    for (int separatorId = 0; separatorId < 6; ++separatorId) expectHeld(bytes, separatorId, sample);
  }

  // A seed of its own, so these texts differ from the survey test's texts.
  std::mt19937 random(38);
  for (int i = 0; i < 2000; ++i) {
    const std::string text = RandomText(&random, random() % 40, true);
    expectHeld(Encoded(text, random() % 4), static_cast<int>(random() % 6), "random text");
  }

  // Files of several blocks, which Load reads a block at a time: short
  // records, blank lines, CRs and quoted fields that straddle the blocks,
  // and at the end a wider record.
  const char* const kLines[] = {"1;\"x\ny\";3\n", "\n", "4;5\n", "a\rb;c;d\r\n", "\"\";;\n", "7\n"};
  std::string blocks = "a;b;c\n";
  while (blocks.size() < 300000) {
    blocks += kLines[random() % 6];
    // About one round in 50 adds a long quoted field holding CR LF, up to 8999 z's, so it can
    // straddle a block.
    if (random() % 50 == 0) blocks += "\"" + std::string(random() % 9000, 'z') + "\r\nw\";8;9\n";
  }
  // A 4-field record after the 3-field header, so Load ends with a wider record after reading
  // every block.
  blocks += "6;7;8;9\n";
  for (unsigned which = 0; which < 4; ++which) expectHeld(Encoded(blocks, which), kSemicolon, "blocks");
  std::remove(path.c_str());
}

}  // namespace
