#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Output.h"

namespace {

TEST(OutputTest, FitColumnsNarrowsOnlyTheWidest) {
  struct Case {
    std::vector<int> natural;
    int available;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {{}, 10, {}},
      {{}, -5, {}},
      {{3, 4}, 10, {3, 4}},
      {{3, 4}, 7, {3, 4}},
      {{2, 10, 30}, 20, {2, 9, 9}},
      {{30, 2, 10}, 20, {9, 2, 9}},
      {{10, 10}, 5, {2, 2}},
      {{5, 5}, 0, {1, 1}},
      {{5, 5}, -20, {1, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tavrel_tool::FitColumns(c.natural, c.available), c.expected)
        << testing::PrintToString(c.natural) << " in " << c.available;
  }
}

// A 3 x 2 table with wide characters, a combining mark and a line break.
void FillSample(ZCSVTable& table) {
  table.Init(3, 2);
  table.Set(0, 0, TAVREL_TEXT("city"));
  table.Set(0, 1, TAVREL_TEXT("note"));
  table.Set(1, 0, TAVREL_TEXT("東京"));
  table.Set(1, 1, TAVREL_TEXT("say \"hi\"\nthen go"));
  table.Set(2, 0, TAVREL_TEXT("Ume\u0301a"));
}

TEST(OutputTest, PrintGridAlignsByDisplayWidth) {
  struct Case {
    uint32_t rows;
    int terminal_width;
    std::string expected;
  };
  const std::string whole =
      "row | 0    | 1\n"
      "----+------+------------------\n"
      "  0 | city | note\n"
      "  1 | 東京 | say \"hi\"\\nthen go\n"
      "  2 | Ume\u0301a |\n";
  const Case cases[] = {
      {10, 0, whole},
      {10, 80, whole},
      {10, 30, whole},
      {10, 29,
       "row | 0    | 1\n"
       "----+------+-----------------\n"
       "  0 | city | note\n"
       "  1 | 東京 | say \"hi\"\\nthen …\n"
       "  2 | Ume\u0301a |\n"},
      {10, 20,
       "row | 0    | 1\n"
       "----+------+--------\n"
       "  0 | city | note\n"
       "  1 | 東京 | say \"h…\n"
       "  2 | Ume\u0301a |\n"},
      {10, 12,
       "row | 0 | 1\n"
       "----+---+--\n"
       "  0 | … | …\n"
       "  1 | … | …\n"
       "  2 | … |\n"},
      {1, 0,
       "row | 0    | 1\n"
       "----+------+-----\n"
       "  0 | city | note\n"},
      {0, 0,
       "row | 0 | 1\n"
       "----+---+--\n"},
  };
  for (const Case& c : cases) {
    ZCSVTable table;
    FillSample(table);
    std::ostringstream out;
    tavrel_tool::PrintGrid(table, c.rows, c.terminal_width, out);
    EXPECT_EQ(out.str(), c.expected) << c.rows << " rows in " << c.terminal_width << " columns";
  }
}

TEST(OutputTest, PrintGridNumbersRowsAtTheirWidth) {
  ZCSVTable table(1001, 1);
  std::ostringstream out;
  tavrel_tool::PrintGrid(table, 1001, 0, out);
  const std::string text = out.str();
  EXPECT_EQ(text.substr(0, 25), " row | 0\n-----+--\n   0 |\n");
  EXPECT_EQ(text.substr(text.size() - 7), "1000 |\n");
}

TEST(OutputTest, PrintJsonWritesOneRowALine) {
  struct Case {
    uint32_t rows;
    std::string expected;
  };
  const Case cases[] = {
      {10,
       "[\n"
       "  [\"city\",\"note\"],\n"
       "  [\"東京\",\"say \\\"hi\\\"\\nthen go\"],\n"
       "  [\"Ume\u0301a\",\"\"]\n"
       "]\n"},
      {1, "[\n  [\"city\",\"note\"]\n]\n"},
      {0, "[]\n"},
  };
  for (const Case& c : cases) {
    ZCSVTable table;
    FillSample(table);
    std::ostringstream out;
    tavrel_tool::PrintJson(table, c.rows, out);
    EXPECT_EQ(out.str(), c.expected) << c.rows << " rows";
  }
}

TEST(OutputTest, PrintJsonReplacesUnpairedSurrogates) {
  ZCSVTable table(1, 1);
  const ZChar lone[] = {'a', 0xD800, 0};
  table.Set(0, 0, lone);
  std::ostringstream out;
  tavrel_tool::PrintJson(table, 1, out);
  EXPECT_EQ(out.str(), "[\n  [\"a\xEF\xBF\xBD\"]\n]\n");
}

}  // namespace
