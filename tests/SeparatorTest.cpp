/*
 * Checks that a table's separator is chosen by an ID from 0 to 5 into a fixed catalogue, that it
 * defaults to ID 1, and that an unknown ID or character is reported by an assertion. The death
 * tests expect that report to end the process. ReturningReportTest installs a handler that returns
 * instead, and then expects the fallback answers: the semicolon and ID 1.
 */
#include "Tavrel/Separator.h"

#include <Tavrel/Tavrel.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/Assert/Assert.h"

namespace {

// Indexed by separator ID, so kCatalogue[id] is what GetSeparator(id) must answer.
const ZChar kCatalogue[] = {',', ';', '|', ':', '#', '\t'};

TEST(SeparatorTest, NewTableUsesTheSemicolon) {
  ZCSVTable table;
  EXPECT_EQ(table.GetSeparatorID(), 1);
  EXPECT_EQ(table.GetSeparator(table.GetSeparatorID()), ZChar(';'));
}

TEST(SeparatorTest, EveryIdRoundTrips) {
  for (int32_t id = 0; id < 6; ++id) {
    ZCSVTable table;
    table.SetSeparator(id);
    EXPECT_EQ(table.GetSeparatorID(), id);
    EXPECT_EQ(table.GetSeparator(table.GetSeparatorID()), kCatalogue[id]) << id;
  }
}

// GetSeparator maps its argument alone: whatever the table's own ID, each ID answers the same
// character.
TEST(SeparatorTest, GetSeparatorIgnoresTheTablesSeparator) {
  for (int32_t current = 0; current < 6; ++current) {
    ZCSVTable table;
    table.SetSeparator(current);
    for (int32_t id = 0; id < 6; ++id) EXPECT_EQ(table.GetSeparator(id), kCatalogue[id]);
  }
}

// Init, AddRow, AddColumn, Set and Clear keep the ID, and both copy construction and assignment
// carry it.
TEST(SeparatorTest, SurvivesTableOperationsAndTravelsWithCopies) {
  ZCSVTable table;
  table.SetSeparator(5);
  table.Init(2, 2);
  table.AddRow();
  table.AddColumn();
  table.Set(0, 0, TAVREL_TEXT(","));
  table.Clear();
  EXPECT_EQ(table.GetSeparatorID(), 5);
  ZCSVTable copy(table);
  EXPECT_EQ(copy.GetSeparatorID(), 5);
  ZCSVTable assigned;
  assigned = table;
  EXPECT_EQ(assigned.GetSeparatorID(), 5);
}

using SeparatorDeathTest = ::testing::Test;

// IDs beyond both ends of the range are reported, by SetSeparator as well as by GetSeparator.
TEST_F(SeparatorDeathTest, UnknownIdIsReportedAtLine381) {
  const char* report = "Assertion failed: FALSE, file .*Tavrel.*, line 381";
  ZCSVTable table;
  EXPECT_DEATH(table.GetSeparator(6), report);
  EXPECT_DEATH(table.GetSeparator(-1), report);
  EXPECT_DEATH(table.SetSeparator(6), report);
}

TEST_F(SeparatorDeathTest, UnknownSeparatorIsReportedAtLine408) {
  EXPECT_DEATH(NSeparator::IdOf('x'), "Assertion failed: 0, file .*Tavrel.*, line 408");
}

// Records reports instead of ending the process.
class ReturningReportTest : public ::testing::Test {
 protected:
  struct Report {
    std::wstring expression, file;
    unsigned line = 0;
  };
  // Static, since the handler lambda captures nothing and so can reach only static members.
  static Report last;
  static int count;

  void SetUp() override {
    last = Report();
    count = 0;
    previous_ = NAssert::SetHandler([](const wchar_t* expression, const wchar_t* file, unsigned line) {
      last = {expression, file, line};
      ++count;
    });
  }
  // Puts back the handler found in SetUp, so later tests report through it again.
  void TearDown() override { NAssert::SetHandler(previous_); }

 private:
  NAssert::Handler previous_ = nullptr;
};

ReturningReportTest::Report ReturningReportTest::last;
int ReturningReportTest::count = 0;

TEST_F(ReturningReportTest, BadIdAnswersTheSemicolon) {
  for (int32_t id : {6, -1, INT32_MIN, INT32_MAX}) {
    ZCSVTable table;
    table.SetSeparator(0);
    // Even with the table on the comma, a bad ID answers the semicolon after one report.
    EXPECT_EQ(table.GetSeparator(id), ZChar(';')) << id;
    EXPECT_EQ(last.expression, L"FALSE");
    EXPECT_EQ(last.line, 381u);
    EXPECT_NE(last.file.find(L"Tavrel"), std::wstring::npos);
    // The separator stays in the catalogue, so no second report follows.
    table.SetSeparator(id);
    // Cleared after SetSeparator, so the check below counts only reports made while reading the ID
    // back.
    count = 0;
    EXPECT_EQ(table.GetSeparatorID(), 1) << id;
    EXPECT_EQ(count, 0);
  }
}

TEST_F(ReturningReportTest, UnknownSeparatorAnswersId1) {
  EXPECT_EQ(NSeparator::IdOf('x'), 1);
  EXPECT_EQ(last.expression, L"0");
  EXPECT_EQ(last.line, 408u);
  EXPECT_NE(last.file.find(L"Tavrel"), std::wstring::npos);
}

}  // namespace
