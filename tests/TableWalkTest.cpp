/*
 * Checks NTableWalk::FieldValue, which turns a field token into its value, and the walk that fills
 * a table when text is loaded with NLoad::kSplit. Each load starts from MarkedTable, so any cell
 * the load did not write still shows its mark. CellsOf then compares the whole table row by row.
 */
#include "Tavrel/TableWalk.h"

#include <Tavrel/Tavrel.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tavrel/Load.h"
#include "tests/TableFiles.h"
#include "tests/testing/Splits.h"

namespace {

using NTableFiles::Cells;
using NTableFiles::CellsOf;
using NTableFiles::MarkedTable;

// Catalogue IDs of the separators named here; IDs 3 and 4 are written as numbers in the cases.
const int32_t kComma = 0;
const int32_t kSemicolon = 1;
const int32_t kBar = 2;
const int32_t kTab = 5;

TEST(TableWalkTest, FieldValueUnquotes) {
  struct Case {
    ZText token;
    ZText value;
  };
  // Outer quotation marks are removed and each doubled one becomes one; a token without them is
  // its own value, and an unclosed one keeps what follows its opening mark.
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
    // A fresh scratch text for each case, so no case reads another's leftovers.
    ZText scratch;
    EXPECT_EQ(ZText(NTableWalk::FieldValue(c.token.c_str(), &scratch)), c.value)
        << testing::PrintToString(c.token);
  }
}

// A load case: the separator ID, the text, whether the load must succeed, and the cells the table
// must hold after it.
struct FillCase {
  int32_t separator;
  ZText text;
  bool loaded;
  Cells cells;
};

void ExpectFills(const FillCase& c) {
  ZCSVTable table = MarkedTable();
  table.SetSeparator(c.separator);
  // Copied since LoadText takes the text through a non-const pointer.
  ZText text = c.text;
  EXPECT_EQ(NTesting::LoadText(&text, table.GetSeparator(c.separator), NLoad::kSplit, &table), c.loaded)
      << testing::PrintToString(c.text);
  EXPECT_EQ(CellsOf(table), c.cells) << testing::PrintToString(c.text);
}

TEST(TableWalkTest, FillsTheTableFieldByField) {
  const ZText empty;
  // Among the cases: a last record without LF still loads, and shorter records and blank lines get
  // empty cells up to the first record's width. Text before a stray quotation mark is dropped
  // (ab"cd gives cd), and text after a closing one replaces the quoted value. A CR stays in the
  // cell while a NUL ends it, and separators other than the chosen one are plain text.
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
      {kSemicolon, ZText(TAVREL_TEXT("a\0b;c\n"), 6), true, {{TAVREL_TEXT("a"), TAVREL_TEXT("c")}}},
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
  // Each case loads into a table of its own.
  for (const FillCase& c : cases) ExpectFills(c);
}

TEST(TableWalkTest, EmptyTextLeavesTheTableAlone) {
  ZCSVTable table = MarkedTable();
  ZText text;
  // Empty text is refused, and all nine marked cells must remain.
  EXPECT_FALSE(NTesting::LoadText(&text, TAVREL_TEXT(';'), NLoad::kSplit, &table));
  ZCSVTable marked = MarkedTable();
  EXPECT_EQ(CellsOf(table), CellsOf(marked));
}

TEST(TableWalkTest, SmallerTextReplacesABiggerTable) {
  ZCSVTable table = MarkedTable();
  ZText text = TAVREL_TEXT("x\n");
  // The 3 x 3 table shrinks to the text's single cell rather than keeping marks around it.
  EXPECT_TRUE(NTesting::LoadText(&text, TAVREL_TEXT(';'), NLoad::kSplit, &table));
  EXPECT_EQ(CellsOf(table), Cells({{TAVREL_TEXT("x")}}));
}

}  // namespace
