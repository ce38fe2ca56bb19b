/*
 * Checks the pattern NRecordPattern::Pattern builds for the separator of each id 0 to 5 in a
 * ZCSVTable: an unquoted run or a quoted one, then the separator or LF captured.
 */
#include "Tavrel/RecordPattern.h"

#include <Tavrel/Tavrel.h>
#include <gtest/gtest.h>

#include "tests/TableFiles.h"

namespace {

TEST(RecordPatternTest, PatternPerSeparator) {
  struct Case {
    int32_t id;
    ZText expected;
  };
  // The quoted alternative admits LF, since its inner set excludes only the quotation mark, so a
  // quoted field may run over lines.
  const Case cases[] = {
      {0, TAVREL_TEXT("([^,\"\n]*|\"(?:[^\"]|\"\")+\")([,\n])")},
      {1, TAVREL_TEXT("([^;\"\n]*|\"(?:[^\"]|\"\")+\")([;\n])")},
      {2, TAVREL_TEXT("([^\\|\"\n]*|\"(?:[^\"]|\"\")+\")([\\|\n])")},
      {3, TAVREL_TEXT("([^:\"\n]*|\"(?:[^\"]|\"\")+\")([:\n])")},
      {4, TAVREL_TEXT("([^#\"\n]*|\"(?:[^\"]|\"\")+\")([#\n])")},
      {5, TAVREL_TEXT("([^\t\"\n]*|\"(?:[^\"]|\"\")+\")([\t\n])")},
  };
  ZCSVTable table;
  for (const Case& c : cases) {
    EXPECT_EQ(NRecordPattern::Pattern(table.GetSeparator(c.id)), c.expected) << c.id;
  }
}

}  // namespace
