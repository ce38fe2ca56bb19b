/*
 * Tests the tokenizer that loads CSV text into a ZCSVTable. RecordPattern builds a regular
 * expression for the table's separator. SplitRecords consumes the text into a ZTokenList that
 * holds each field and then its terminator, and FieldValue unquotes one field token using
 * caller-given scratch. LoadText does the whole load: it splits the text and fills the table,
 * whose width is set by the first record. The fill tests start from NTableFiles::MarkedTable and
 * compare CellsOf, so any cell the load left alone shows.
 */
#include <Tavrel/Tavrel.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tavrel/Tokenizer.h"
#include "tests/TableFiles.h"

namespace {

using NTableFiles::Cells;
using NTableFiles::CellsOf;
using NTableFiles::MarkedTable;
using NTableFiles::Text;
using NTokenizer::ZTokenList;

// Separator ids as GetSeparator takes them; RecordPattern's cases show 3 as ':' and 4 as '#'.
const int32_t kComma = 0;
const int32_t kSemicolon = 1;
const int32_t kBar = 2;
const int32_t kTab = 5;

// Each token is a NUL-terminated pointer, so the copy keeps it only up to its first NUL.
std::vector<Text> TokensOf(const ZTokenList& tokens) {
  std::vector<Text> texts;
  for (const ZChar* token : tokens) texts.push_back(token);
  return texts;
}

// The tokens of splitting `text` at ";".
std::vector<Text> Split(Text text) {
  ZTokenList tokens;
  // SplitRecords consumes `text`, which is this function's own copy.
  NTokenizer::SplitRecords(&text, TAVREL_TEXT(';'), &tokens);
  // Size must agree with the number of tokens iteration yields.
  EXPECT_EQ(tokens.Size(), TokensOf(tokens).size());
  return TokensOf(tokens);
}

TEST(TokenizerTest, RecordPatternPerSeparator) {
  struct Case {
    int32_t id;
    Text expected;
  };
  // A field is either a run without the separator, a quotation mark or a line feed, or a quoted
  // run whose quotation marks come in pairs; the separator or line feed after it is captured. The
  // bar is escaped because it means alternation.
  const Case cases[] = {
      {0, TAVREL_TEXT("([^,\"\n]*|\"(?:[^\"]|\"\")+\")([,\n])")},
      {1, TAVREL_TEXT("([^;\"\n]*|\"(?:[^\"]|\"\")+\")([;\n])")},
      {2, TAVREL_TEXT("([^\\|\"\n]*|\"(?:[^\"]|\"\")+\")([\\|\n])")},
      {3, TAVREL_TEXT("([^:\"\n]*|\"(?:[^\"]|\"\")+\")([:\n])")},
      {4, TAVREL_TEXT("([^#\"\n]*|\"(?:[^\"]|\"\")+\")([#\n])")},
      {5, TAVREL_TEXT("([^\t\"\n]*|\"(?:[^\"]|\"\")+\")([\t\n])")},
  };
  // A default table, used only to look up each separator by id.
  ZCSVTable table;
  for (const Case& c : cases) {
    EXPECT_EQ(NTokenizer::RecordPattern(table.GetSeparator(c.id)), c.expected) << c.id;
  }
}

TEST(TokenizerTest, SplitGivesEachFieldThenItsTerminator) {
  struct Case {
    Text text;
    std::vector<Text> tokens;
  };
  const Text lf = TAVREL_TEXT("\n");
  const Text sep = TAVREL_TEXT(";");
  // Text without a final line feed still ends in a line-feed token, so "a;b" and "a;b\n" split
  // alike. Empty text gives no tokens, and in "ab\"cd;e" the part up to the stray quotation mark
  // is dropped.
  const Case cases[] = {
      {TAVREL_TEXT(""), {}},
      {TAVREL_TEXT("a;b"), {TAVREL_TEXT("a"), sep, TAVREL_TEXT("b"), lf}},
      {TAVREL_TEXT("a;b\n"), {TAVREL_TEXT("a"), sep, TAVREL_TEXT("b"), lf}},
      {TAVREL_TEXT("\n"), {TAVREL_TEXT(""), lf}},
      {TAVREL_TEXT("\"x;\"\"y\"\"\";\n"), {TAVREL_TEXT("\"x;\"\"y\"\"\""), sep, TAVREL_TEXT(""), lf}},
      {TAVREL_TEXT("ab\"cd;e\n"), {TAVREL_TEXT("cd"), sep, TAVREL_TEXT("e"), lf}},
      // A token is kept up to its first NUL.
      {Text(TAVREL_TEXT("a\0b;c"), 5), {TAVREL_TEXT("a"), sep, TAVREL_TEXT("c"), lf}},
      {Text(TAVREL_TEXT("\0;c"), 3), {TAVREL_TEXT(""), sep, TAVREL_TEXT("c"), lf}},
  };
  for (const Case& c : cases) EXPECT_EQ(Split(c.text), c.tokens) << testing::PrintToString(c.text);
}

TEST(TokenizerTest, SplitConsumesTheText) {
  // Two records of two fields give 4 tokens each: 8 in all.
  Text text = TAVREL_TEXT("a;b\nc;d\n");
  ZTokenList tokens;
  NTokenizer::SplitRecords(&text, TAVREL_TEXT(';'), &tokens);
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(tokens.Size(), 8u);
}

TEST(TokenizerTest, FieldValueUnquotes) {
  struct Case {
    Text token;
    Text value;
  };
  // The outer quotation marks go and each doubled one becomes one; a value without its closing
  // mark keeps what it has.
  const Case cases[] = {
      {TAVREL_TEXT("plain"), TAVREL_TEXT("plain")},
      {TAVREL_TEXT(""), TAVREL_TEXT("")},
      {TAVREL_TEXT("\"a;b\""), TAVREL_TEXT("a;b")},
      {TAVREL_TEXT("\"\"\"\""), TAVREL_TEXT("\"")},
      {TAVREL_TEXT("\"a\"\"\"\"b\""), TAVREL_TEXT("a\"\"b")},
      {TAVREL_TEXT("\"say \"\"hi\"\"\""), TAVREL_TEXT("say \"hi\"")},
      // Cut at a NUL inside: what is left up to it.
      {TAVREL_TEXT("\"a\"\""), TAVREL_TEXT("a\"")},
      {TAVREL_TEXT("\"a"), TAVREL_TEXT("a")},
  };
  for (const Case& c : cases) {
    // Scratch storage for the unquoted value; the result is copied into a Text while scratch and
    // the token still live.
    Text scratch;
    EXPECT_EQ(Text(NTokenizer::FieldValue(c.token.c_str(), &scratch)), c.value)
        << testing::PrintToString(c.token);
  }
}

// A separator id, the text to load, LoadText's expected result and the cells it should leave.
struct FillCase {
  int32_t separator;
  Text text;
  bool loaded;
  Cells cells;
};

void ExpectFills(const FillCase& c) {
  // The table's separator is set to the one whose pattern LoadText gets.
  ZCSVTable table = MarkedTable();
  table.SetSeparator(c.separator);
  Text text = c.text;
  EXPECT_EQ(NTokenizer::LoadText(&text, table.GetSeparator(c.separator), &table),
            c.loaded)
      << testing::PrintToString(c.text);
  EXPECT_EQ(CellsOf(table), c.cells) << testing::PrintToString(c.text);
}

TEST(TokenizerTest, FillsTheTableFieldByField) {
  const Text empty;
  // A short record is padded with empty cells, and a blank line gives a row of them. A carriage
  // return stays in its field and a NUL ends it. Text after a closing quotation mark, or before a
  // stray one, replaces the field. A separator of another id stays in the field.
  const FillCase cases[] = {
      {kSemicolon,
       TAVREL_TEXT("a;b;c\nd;e;f\n"),
       true,
       {{TAVREL_TEXT("a"), TAVREL_TEXT("b"), TAVREL_TEXT("c")},
        {TAVREL_TEXT("d"), TAVREL_TEXT("e"), TAVREL_TEXT("f")}}},
      {kSemicolon, TAVREL_TEXT("a;b"), true, {{TAVREL_TEXT("a"), TAVREL_TEXT("b")}}},
      {kSemicolon, TAVREL_TEXT("\"a;b\";c\n"), true, {{TAVREL_TEXT("a;b"), TAVREL_TEXT("c")}}},
      {kSemicolon, TAVREL_TEXT("a;\"b\nc\"\n"), true, {{TAVREL_TEXT("a"), TAVREL_TEXT("b\nc")}}},
      {kSemicolon,
       TAVREL_TEXT("\"say \"\"hi\"\"\";x\n"),
       true,
       {{TAVREL_TEXT("say \"hi\""), TAVREL_TEXT("x")}}},
      {kSemicolon, TAVREL_TEXT("\"\"\"\"\n"), true, {{TAVREL_TEXT("\"")}}},
      {kSemicolon, TAVREL_TEXT("\"a\"\"\"\n"), true, {{TAVREL_TEXT("a\"")}}},
      {kSemicolon, TAVREL_TEXT("\"\"\"a\"\n"), true, {{TAVREL_TEXT("\"a")}}},
      {kSemicolon, TAVREL_TEXT("\"a\"\"\"\"b\"\n"), true, {{TAVREL_TEXT("a\"\"b")}}},
      {kSemicolon, TAVREL_TEXT("\"\";x\n"), true, {{empty, TAVREL_TEXT("x")}}},
      {kSemicolon, TAVREL_TEXT("ab\"cd;e\n"), true, {{TAVREL_TEXT("cd"), TAVREL_TEXT("e")}}},
      {kSemicolon, TAVREL_TEXT("x\"y\n"), true, {{TAVREL_TEXT("y")}}},
      {kSemicolon, TAVREL_TEXT("a;\"b\n"), true, {{TAVREL_TEXT("a"), TAVREL_TEXT("b")}}},
      {kSemicolon, TAVREL_TEXT("\"a\" ;b\n"), true, {{TAVREL_TEXT(" "), TAVREL_TEXT("b")}}},
      {kSemicolon, TAVREL_TEXT(" \"a\";b\n"), true, {{TAVREL_TEXT("a"), TAVREL_TEXT("b")}}},
      {kSemicolon, TAVREL_TEXT("\"a\"b;c\n"), true, {{TAVREL_TEXT("b"), TAVREL_TEXT("c")}}},
      {kSemicolon, TAVREL_TEXT("\"\";x\n\"\n"), true, {{TAVREL_TEXT(";x\n")}}},
      {kSemicolon,
       TAVREL_TEXT("a;b;c\nd\n"),
       true,
       {{TAVREL_TEXT("a"), TAVREL_TEXT("b"), TAVREL_TEXT("c")}, {TAVREL_TEXT("d"), empty, empty}}},
      {kSemicolon,
       TAVREL_TEXT("a;b\n\nc;d\n"),
       true,
       {{TAVREL_TEXT("a"), TAVREL_TEXT("b")}, {empty, empty}, {TAVREL_TEXT("c"), TAVREL_TEXT("d")}}},
      {kSemicolon, TAVREL_TEXT("a\n\n"), true, {{TAVREL_TEXT("a")}, {empty}}},
      {kSemicolon, TAVREL_TEXT("\n"), true, {{empty}}},
      {kSemicolon, TAVREL_TEXT(";\n"), true, {{empty, empty}}},
      {kSemicolon, TAVREL_TEXT("a\rb;c\n"), true, {{TAVREL_TEXT("a\rb"), TAVREL_TEXT("c")}}},
      {kSemicolon, Text(TAVREL_TEXT("a\0b;c\n"), 6), true, {{TAVREL_TEXT("a"), TAVREL_TEXT("c")}}},
      {kSemicolon,
       TAVREL_TEXT("\xC4;\x6771;\xD83D\xDE00\n"),
       true,
       {{TAVREL_TEXT("\xC4"), TAVREL_TEXT("\x6771"), TAVREL_TEXT("\xD83D\xDE00")}}},
      {kBar,
       TAVREL_TEXT("a|b\n\"x|y\"|z\n"),
       true,
       {{TAVREL_TEXT("a"), TAVREL_TEXT("b")}, {TAVREL_TEXT("x|y"), TAVREL_TEXT("z")}}},
      {kComma, TAVREL_TEXT("a,b;c\n"), true, {{TAVREL_TEXT("a"), TAVREL_TEXT("b;c")}}},
      {kTab, TAVREL_TEXT("a\tb\n"), true, {{TAVREL_TEXT("a"), TAVREL_TEXT("b")}}},
      {3, TAVREL_TEXT("a:\"b:c\"\n"), true, {{TAVREL_TEXT("a"), TAVREL_TEXT("b:c")}}},
      {4, TAVREL_TEXT("a#b;c\n"), true, {{TAVREL_TEXT("a"), TAVREL_TEXT("b;c")}}},
      // A record wider than the first: false, filled up to the refused field.
      {kSemicolon,
       TAVREL_TEXT("a;b\nc;d;e\nf;g\n"),
       false,
       {{TAVREL_TEXT("a"), TAVREL_TEXT("b")}, {TAVREL_TEXT("c"), TAVREL_TEXT("d")}}},
  };
  for (const FillCase& c : cases) ExpectFills(c);
}

// Empty text gives false, and the table is compared with a fresh marked table to show nothing
// changed.
TEST(TokenizerTest, EmptyTextLeavesTheTableAlone) {
  ZCSVTable table = MarkedTable();
  Text text;
  EXPECT_FALSE(NTokenizer::LoadText(&text, TAVREL_TEXT(';'), &table));
  ZCSVTable marked = MarkedTable();
  EXPECT_EQ(CellsOf(table), CellsOf(marked));
}

// The load resizes the table to 1 by 1 instead of overwriting the marked table's first cell.
TEST(TokenizerTest, SmallerTextReplacesABiggerTable) {
  ZCSVTable table = MarkedTable();
  Text text = TAVREL_TEXT("x\n");
  EXPECT_TRUE(NTokenizer::LoadText(&text, TAVREL_TEXT(';'), &table));
  EXPECT_EQ(CellsOf(table), Cells({{TAVREL_TEXT("x")}}));
}

}  // namespace
