/*
 * Tests of the tool's output functions. FitColumns shares a terminal's width among columns, and
 * ParseColumnRange reads a column range into a ZSelection. PrintGrid draws a table by display
 * width, with row numbers, cut cells and "(N more …)" notes, and PrintJson writes the table as
 * JSON. Most tests build the 3 x 2 sample with FillSample, pick rows and columns with Select, and
 * compare the output text exactly. The test of wide tables checks only the header labels, the
 * width of each line (measured with DisplayWidthOf) and the closing note.
 */
#include "Output.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Tavrel/Inspect.h"
#include "Text.h"

namespace {

// Only the widest columns shrink, and they shrink to a shared cap. For {2, 10, 30} in 20, the 2
// stays, and the other two split the remaining 18 into 9 and 9. For {10, 10, 10} with narrowest
// {3, 3, 6} in 14, the third is held at 6, and the first two share the remaining 8. When the room
// is zero or negative, every column falls to its narrowest.
TEST(OutputTest, FitColumnsNarrowsOnlyTheWidest) {
  struct Case {
    std::vector<int> natural;
    std::vector<int> narrowest;
    int available;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {{}, {}, 10, {}},
      {{}, {}, -5, {}},
      {{3, 4}, {1, 1}, 10, {3, 4}},
      {{3, 4}, {1, 1}, 7, {3, 4}},
      {{2, 10, 30}, {1, 1, 1}, 20, {2, 9, 9}},
      {{30, 2, 10}, {1, 1, 1}, 20, {9, 2, 9}},
      {{10, 10}, {1, 1}, 5, {2, 2}},
      {{5, 5}, {1, 1}, 0, {1, 1}},
      {{5, 5}, {1, 1}, -20, {1, 1}},
      // No column goes below its narrowest; the others share what is left.
      {{10, 10}, {4, 1}, 6, {4, 2}},
      {{10, 10, 10}, {3, 3, 6}, 14, {4, 4, 6}},
      {{10, 10}, {4, 4}, 8, {4, 4}},
      {{10, 10}, {4, 4}, 5, {4, 4}},
      {{3, 40}, {3, 3}, 10, {3, 7}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NTool::FitColumns(c.natural, c.narrowest, c.available), c.expected)
        << testing::PrintToString(c.natural) << " at least " << testing::PrintToString(c.narrowest) << " in "
        << c.available;
  }
}

TEST(OutputTest, ParseColumnRangeReadsAToBAndRefusesTheRest) {
  struct Case {
    std::string text;
    bool ok;
    uint32_t firstColumn;
    uint32_t lastColumn;
  };
  // Leading zeros are accepted. A missing end means UINT32_MAX. A missing start, a reversed range,
  // spaces, a sign or a value past uint32_t are all refused.
  const Case cases[] = {
      {"0-3", true, 0, 3},
      {"2-2", true, 2, 2},
      {"5", true, 5, 5},
      {"7-", true, 7, UINT32_MAX},
      {"007-10", true, 7, 10},
      {"0-4294967295", true, 0, UINT32_MAX},
      {"", false, 0, 0},
      {"-", false, 0, 0},
      {"-3", false, 0, 0},
      {"3-1", false, 0, 0},
      {"1-2-3", false, 0, 0},
      {"a-b", false, 0, 0},
      {"1 - 2", false, 0, 0},
      {"+1-2", false, 0, 0},
      {"1-4294967296", false, 0, 0},
      {"99999999999999999999", false, 0, 0},
  };
  for (const Case& c : cases) {
    NTool::ZSelection selection;
    // No accepted case yields 11 or 12, so a refused parse that wrote either field would show.
    selection.firstColumn = 11;
    selection.lastColumn = 12;
    EXPECT_EQ(NTool::ParseColumnRange(c.text, &selection), c.ok) << c.text;
    // A range that is refused leaves the selection as it was.
    EXPECT_EQ(selection.firstColumn, c.ok ? c.firstColumn : 11) << c.text;
    EXPECT_EQ(selection.lastColumn, c.ok ? c.lastColumn : 12) << c.text;
  }
}

// A 3 x 2 table with wide characters, a combining mark and a line break.
void FillSample(ZCSVTable& table) {
  // The table has 3 rows of 2 columns. Cell (2, 1) is never set, so the grid prints nothing after
  // its bar and the JSON prints "".
  table.Init(3, 2);
  table.Set(0, 0, TAVREL_TEXT("city"));
  table.Set(0, 1, TAVREL_TEXT("note"));
  table.Set(1, 0, TAVREL_TEXT("東京"));
  // This cell's quotation marks and line break test escaping. The grid shows the break as a
  // backslash and n, and the JSON escapes both.
  table.Set(1, 1, TAVREL_TEXT("say \"hi\"\nthen go"));
  // A combining acute makes five code points but only four terminal columns, so the grid pads this
  // cell like "city".
  table.Set(2, 0, TAVREL_TEXT("Ume\u0301a"));
}

// The selection of the first `rows` rows and the columns `first` to `last`.
NTool::ZSelection Select(uint32_t rows, uint32_t first = 0, uint32_t last = UINT32_MAX) {
  NTool::ZSelection selection;
  selection.rows = rows;
  selection.firstColumn = first;
  selection.lastColumn = last;
  return selection;
}

TEST(OutputTest, PrintGridAlignsByDisplayWidth) {
  struct Case {
    NTool::ZSelection selection;
    int terminalWidth;
    std::string expected;
  };
  // The whole grid is 30 columns wide: "row" and its gap take 4, then "|", then " city " takes 6,
  // then "|", then the last column takes 18. The last column gets no trailing space. A width of 0
  // or 30 or more leaves the grid uncut, while 29 cuts the last cell to 16 columns ending in "…".
  const std::string whole =
      "row | 0    | 1\n"
      "----+------+------------------\n"
      "  0 | city | note\n"
      "  1 | 東京 | say \"hi\"\\nthen go\n"
      "  2 | Ume\u0301a |\n";
  // At 14 or fewer columns, the second column cannot fit even at its narrowest, so the first
  // column keeps its natural width, taking 10 columns.
  const std::string firstOnly =
      "row | 0\n"
      "----+-----\n"
      "  0 | city\n"
      "  1 | 東京\n"
      "  2 | Ume\u0301a\n"
      "(1 more column)\n";
  // Widths come from the shown rows only. With Select(1), column 1 is as wide as "note", and with
  // Select(0), each column is as wide as its number.
  const Case cases[] = {
      {Select(10), 0, whole},
      {Select(10), 80, whole},
      {Select(10), 30, whole},
      {Select(10), 29,
       "row | 0    | 1\n"
       "----+------+-----------------\n"
       "  0 | city | note\n"
       "  1 | 東京 | say \"hi\"\\nthen …\n"
       "  2 | Ume\u0301a |\n"},
      {Select(10), 20,
       "row | 0    | 1\n"
       "----+------+--------\n"
       "  0 | city | note\n"
       "  1 | 東京 | say \"h…\n"
       "  2 | Ume\u0301a |\n"},
      // The narrowest both columns can be cut to.
      {Select(10), 15,
       "row | 0   | 1\n"
       "----+-----+----\n"
       "  0 | ci… | no…\n"
       "  1 | 東… | sa…\n"
       "  2 | Um… |\n"},
      // Too narrow for both: the first keeps what room there is.
      {Select(10), 14, firstOnly},
      {Select(10), 12, firstOnly},
      // Too narrow for any: one column still shows.
      {Select(10), 5,
       "row | 0\n"
       "----+----\n"
       "  0 | ci…\n"
       "  1 | 東…\n"
       "  2 | Um…\n"
       "(1 more column)\n"},
      {Select(1), 0,
       "row | 0    | 1\n"
       "----+------+-----\n"
       "  0 | city | note\n"
       "(2 more rows)\n"},
      {Select(2), 14,
       "row | 0\n"
       "----+-----\n"
       "  0 | city\n"
       "  1 | 東京\n"
       "(1 more row)\n"
       "(1 more column)\n"},
      {Select(0), 0,
       "row | 0 | 1\n"
       "----+---+--\n"
       "(3 more rows)\n"},
      {Select(10, 1, 1), 0,
       "row | 1\n"
       "----+------------------\n"
       "  0 | note\n"
       "  1 | say \"hi\"\\nthen go\n"
       "  2 |\n"},
      // A range past the table's end stops at its last column.
      {Select(10, 1, 7), 12,
       "row | 1\n"
       "----+-------\n"
       "  0 | note\n"
       "  1 | say \"…\n"
       "  2 |\n"},
  };
  // Each case gets a fresh table, because PrintGrid's effect on the table is not checked.
  for (const Case& c : cases) {
    ZCSVTable table;
    FillSample(table);
    std::ostringstream out;
    NTool::PrintGrid(table, c.selection, c.terminalWidth, out);
    EXPECT_EQ(out.str(), c.expected) << c.selection.rows << " rows, columns " << c.selection.firstColumn
                                     << " to " << c.selection.lastColumn << ", in " << c.terminalWidth
                                     << " columns";
  }
}

// The terminal columns that the UTF-8 line `line` takes.
int DisplayWidthOf(const std::string& line) {
  // The line goes through the tool's own text type into code points, so the width is counted as
  // DisplayWidth counts it.
  ZText wide;
  EXPECT_TRUE(NInspect::Utf16FromUtf8(line, &wide)) << line;
  return NTool::DisplayWidth(NInspect::CodePoints(wide.data(), wide.size()));
}

// The lines of `text`, without their line feeds.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The labels of a grid's header line: "row", then the column numbers.
std::vector<std::string> HeaderLabels(const std::string& header) {
  std::vector<std::string> labels;
  // Adding a trailing " | " makes the last label end like every other, so one loop takes them all.
  // A label of only spaces trims to empty.
  std::string rest = header + " | ";
  for (size_t gap = rest.find(" | "); gap != std::string::npos; gap = rest.find(" | ")) {
    std::string label = rest.substr(0, gap);
    label.erase(0, label.find_first_not_of(' '));
    label.erase(label.find_last_not_of(' ') + 1);
    labels.push_back(label);
    rest.erase(0, gap + 3);
  }
  return labels;
}

// Worked examples follow from the comment on the cases below. In 20 columns, 3 + 6 + 6 = 15 fits
// two columns, and a third would need 21. From column 995 in 40 columns, the numbers 995 to 999
// take 6 each and 1000 takes 7, so 3 + 30 + 7 = 40 fits six.
TEST(OutputTest, PrintGridTakesTheColumnsThatFitWithTheirNumbersWhole) {
  struct Case {
    uint32_t tableColumns;
    uint32_t firstColumn;
    int terminalWidth;
    uint32_t shown;
  };
  // Every cell is 9 columns wide and cut to no less than 3 (or to the width
  // of its column number), which with its gap takes 6 or 7; "row" takes 3.
  const Case cases[] = {
      {30, 0, 20, 2},  {30, 0, 60, 9},     {30, 0, 100, 16},   {30, 0, 183, 30},    {30, 0, 200, 30},
      {30, 28, 20, 2}, {2000, 0, 100, 16}, {2000, 995, 40, 6}, {2000, 1990, 40, 5}, {2000, 1999, 10, 1},
  };
  for (const Case& c : cases) {
    ZCSVTable table(2, c.tableColumns);
    for (uint32_t row = 0; row < 2; ++row) {
      for (uint32_t column = 0; column < c.tableColumns; ++column)
        table.Set(row, column, TAVREL_TEXT("wide cell"));
    }
    std::ostringstream out;
    NTool::PrintGrid(table, Select(UINT32_MAX, c.firstColumn), c.terminalWidth, out);
    const std::string where = std::to_string(c.tableColumns) + " columns from " +
                              std::to_string(c.firstColumn) + " in " + std::to_string(c.terminalWidth);
    const std::vector<std::string> lines = Lines(out.str());
    // The four lines are the header, the rule, and one line for each of the two rows.
    ASSERT_GE(lines.size(), 4u) << where;

    std::vector<std::string> expectedLabels = {"row"};
    for (uint32_t column = c.firstColumn; column < c.firstColumn + c.shown; ++column) {
      expectedLabels.push_back(std::to_string(column));
    }
    EXPECT_EQ(HeaderLabels(lines[0]), expectedLabels) << where;
    for (const std::string& line : lines)
      EXPECT_LE(DisplayWidthOf(line), c.terminalWidth) << where << ": " << line;
    // lastColumn is UINT32_MAX, so every column after the shown run is counted as left out.
    const uint32_t leftOut = c.tableColumns - c.firstColumn - c.shown;
    if (leftOut > 0) {
      EXPECT_EQ(lines.back(),
                "(" + std::to_string(leftOut) + (leftOut == 1 ? " more column)" : " more columns)"))
          << where;
    } else {
      EXPECT_EQ(lines.size(), 4u) << where;
    }
  }
}

TEST(OutputTest, PrintGridNumbersRowsAtTheirWidth) {
  // With 1001 rows of one empty column, the numbers reach 1000. The row label therefore
  // right-aligns to four columns (" row", "   0"), and the first 25 bytes are exactly the header,
  // the rule and row 0.
  ZCSVTable table(1001, 1);
  std::ostringstream out;
  NTool::PrintGrid(table, Select(1001), 0, out);
  const std::string text = out.str();
  EXPECT_EQ(text.substr(0, 25), " row | 0\n-----+--\n   0 |\n");
  EXPECT_EQ(text.substr(text.size() - 7), "1000 |\n");
}

TEST(OutputTest, PrintJsonWritesOneRowALine) {
  struct Case {
    NTool::ZSelection selection;
    std::string expected;
  };
  // Each row goes on its own line, indented two spaces, with no space after commas. Non-ASCII text
  // passes as UTF-8. An empty selection prints "[]", and a column range past the end stops at the
  // last column.
  const Case cases[] = {
      {Select(10),
       "[\n"
       "  [\"city\",\"note\"],\n"
       "  [\"東京\",\"say \\\"hi\\\"\\nthen go\"],\n"
       "  [\"Ume\u0301a\",\"\"]\n"
       "]\n"},
      {Select(1), "[\n  [\"city\",\"note\"]\n]\n"},
      {Select(0), "[]\n"},
      {Select(10, 1, 1),
       "[\n"
       "  [\"note\"],\n"
       "  [\"say \\\"hi\\\"\\nthen go\"],\n"
       "  [\"\"]\n"
       "]\n"},
      {Select(2, 0, 0), "[\n  [\"city\"],\n  [\"東京\"]\n]\n"},
      {Select(1, 1, 9), "[\n  [\"note\"]\n]\n"},
  };
  for (const Case& c : cases) {
    ZCSVTable table;
    FillSample(table);
    std::ostringstream out;
    NTool::PrintJson(table, c.selection, out);
    EXPECT_EQ(out.str(), c.expected) << c.selection.rows << " rows, columns " << c.selection.firstColumn
                                     << " to " << c.selection.lastColumn;
  }
}

TEST(OutputTest, PrintJsonReplacesUnpairedSurrogates) {
  ZCSVTable table(1, 1);
  // 0xD800 is a high surrogate with no low surrogate after it. The expected bytes EF BF BD are the
  // UTF-8 for U+FFFD.
  const ZChar lone[] = {'a', 0xD800, 0};
  table.Set(0, 0, lone);
  std::ostringstream out;
  NTool::PrintJson(table, Select(1), out);
  EXPECT_EQ(out.str(), "[\n  [\"a\xEF\xBF\xBD\"]\n]\n");
}

}  // namespace
