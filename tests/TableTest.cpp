/*
 * Checks the shape and cell rules of ZCSVTable. It covers what Init, AddRow, AddColumn and Clear
 * each leave, and that Set writes only inside the table while Get outside it answers a shared
 * empty text. It also covers how Set treats null, embedded NULs and texts taken from the table
 * itself, that cell pointers outlive row growth, and that copies share nothing with their source.
 */
#include <Tavrel/Tavrel.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// One shape case: build is applied to a default table, which must then have rows by columns cells,
// all empty, and report emptiness as given.
struct ShapeCase {
  const char* name;
  std::function<void(ZCSVTable&)> build;
  uint32_t rows;
  uint32_t columns;
  bool empty;
};

TEST(TableTest, EachOperationLeavesTheDocumentedShape) {
  // Rows decide emptiness: Init(3, 0) is not empty though it has no cells, while Init(0, 5) keeps
  // no columns and AddColumn on no rows adds nothing.
  const ShapeCase cases[] = {
      {"default", [](ZCSVTable&) {}, 0, 0, true},
      {"Init(2,3)", [](ZCSVTable& t) { t.Init(2, 3); }, 2, 3, false},
      {"Init(3,0)", [](ZCSVTable& t) { t.Init(3, 0); }, 3, 0, false},
      {"Init(0,5)", [](ZCSVTable& t) { t.Init(0, 5); }, 0, 0, true},
      {"Init(3,0)+AddColumn",
       [](ZCSVTable& t) {
         // A column added to three rows of none gives 3 x 1.
         t.Init(3, 0);
         t.AddColumn();
       },
       3, 1, false},
      {"AddRow on no rows", [](ZCSVTable& t) { t.AddRow(); }, 1, 0, false},
      {"AddColumn on no rows", [](ZCSVTable& t) { t.AddColumn(); }, 0, 0, true},
      {"AddRow on 2x3",
       [](ZCSVTable& t) {
         t.Init(2, 3);
         t.AddRow();
       },
       3, 3, false},
      {"AddColumn on 2x3",
       [](ZCSVTable& t) {
         t.Init(2, 3);
         t.AddColumn();
       },
       2, 4, false},
      {"Init over 2x3",
       [](ZCSVTable& t) {
         // A second Init replaces the 2 x 3 shape rather than growing it.
         t.Init(2, 3);
         t.Init(1, 1);
       },
       1, 1, false},
      {"Clear",
       [](ZCSVTable& t) {
         t.Init(2, 3);
         t.Clear();
       },
       0, 0, true},
  };
  for (const ShapeCase& c : cases) {
    ZCSVTable table;
    c.build(table);
    EXPECT_EQ(table.MaxRows(), c.rows) << c.name;
    EXPECT_EQ(table.MaxColumns(), c.columns) << c.name;
    EXPECT_EQ(table.IsEmpty(), c.empty) << c.name;
    // Every cell inside the expected shape must read as empty text.
    for (uint32_t r = 0; r < c.rows; ++r) {
      for (uint32_t col = 0; col < c.columns; ++col) EXPECT_EQ(ZText(table.Get(r, col)), ZText()) << c.name;
    }
  }
}

TEST(TableTest, RowsColumnsConstructorInitialises) {
  ZCSVTable table(2, 3);
  EXPECT_EQ(table.MaxRows(), 2u);
  EXPECT_EQ(table.MaxColumns(), 3u);
  EXPECT_EQ(table.GetSeparatorID(), 1);
}

TEST(TableTest, SetAndGetStayInsideTheTable) {
  struct Case {
    uint32_t row, column;
    bool inside;
  };
  // Row 2 and column 3 are each one past the 2 x 3 table; the largest indices must also be refused
  // without touching any cell.
  const Case cases[] = {
      {0, 0, true}, {1, 2, true}, {2, 0, false}, {0, 3, false}, {UINT32_MAX, UINT32_MAX, false}};
  for (const Case& c : cases) {
    ZCSVTable table(2, 3);
    EXPECT_EQ(table.Set(c.row, c.column, TAVREL_TEXT("v")), c.inside) << c.row << "," << c.column;
    const ZChar* got = table.Get(c.row, c.column);
    // Outside cells read as empty text, not null.
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(ZText(got), c.inside ? ZText(TAVREL_TEXT("v")) : ZText()) << c.row << "," << c.column;
    // Nothing else changed.
    for (uint32_t r = 0; r < 2; ++r) {
      for (uint32_t col = 0; col < 3; ++col) {
        if (r != c.row || col != c.column) {
          EXPECT_EQ(ZText(table.Get(r, col)), ZText());
        }
      }
    }
  }
}

TEST(TableTest, OutsideTextIsOneSharedEmptyString) {
  ZCSVTable a, b(1, 1);
  ASSERT_NE(a.Get(0, 0), nullptr);
  EXPECT_EQ(a.Get(0, 0)[0], 0);
  // The same pointer comes back from two tables and from different outside cells, so one empty
  // text serves them all.
  EXPECT_EQ(a.Get(0, 0), b.Get(5, 0));
  ZCSVTable rowsWithoutCells(3, 0);
  EXPECT_EQ(rowsWithoutCells.Get(0, 0), a.Get(0, 0));
  // Rows with zero columns have no cell to set.
  EXPECT_FALSE(rowsWithoutCells.Set(0, 0, TAVREL_TEXT("x")));
}

TEST(TableTest, SetWithNullTextFailsAndKeepsTheCell) {
  ZCSVTable table(1, 1);
  table.Set(0, 0, TAVREL_TEXT("kept"));
  EXPECT_FALSE(table.Set(0, 0, nullptr));
  EXPECT_EQ(ZText(table.Get(0, 0)), TAVREL_TEXT("kept"));
}

TEST(TableTest, SetStopsAtTheFirstNul) {
  ZCSVTable table(1, 1);
  const ZChar text[] = {'a', 0, 'b', 0};
  // Set copies only up to the first NUL, so the b is dropped.
  EXPECT_TRUE(table.Set(0, 0, text));
  EXPECT_EQ(ZText(table.Get(0, 0)), TAVREL_TEXT("a"));
}

TEST(TableTest, SetFromTheTablesOwnCells) {
  ZCSVTable table(1, 2);
  // Long enough to live on the heap rather than inside the string object.
  const ZText longText(100, 'x');
  table.Set(0, 0, longText.c_str());
  table.Set(0, 1, TAVREL_TEXT("short"));
  // Sets from the cell's own text, from another cell's, and from a suffix of the cell: starting 90
  // units into 100 x's leaves 10.
  EXPECT_TRUE(table.Set(0, 0, table.Get(0, 0)));
  EXPECT_EQ(ZText(table.Get(0, 0)), longText);
  EXPECT_TRUE(table.Set(0, 1, table.Get(0, 0)));
  EXPECT_EQ(ZText(table.Get(0, 1)), longText);
  EXPECT_TRUE(table.Set(0, 0, table.Get(0, 0) + 90));
  EXPECT_EQ(ZText(table.Get(0, 0)), ZText(10, 'x'));
}

TEST(TableTest, GetPointerSurvivesAddRow) {
  ZCSVTable table(1, 2);
  table.Set(0, 1, TAVREL_TEXT("anchored"));
  const ZChar* text = table.Get(0, 1);
  // Enough rows to make the row list reallocate several times.
  for (int i = 0; i < 1000; ++i) table.AddRow();
  // The pointer taken before the growth must still be the cell's text after a thousand added rows.
  EXPECT_EQ(table.Get(0, 1), text);
  EXPECT_EQ(ZText(text), TAVREL_TEXT("anchored"));
}

TEST(TableTest, GrowingKeepsEarlierTexts) {
  for (bool addColumn : {false, true}) {
    ZCSVTable table(2, 3);
    table.Set(0, 0, TAVREL_TEXT("a"));
    table.Set(1, 2, TAVREL_TEXT("f"));
    if (addColumn) {
      table.AddColumn();
    } else {
      table.AddRow();
    }
    EXPECT_EQ(ZText(table.Get(0, 0)), TAVREL_TEXT("a"));
    EXPECT_EQ(ZText(table.Get(1, 2)), TAVREL_TEXT("f"));
    // The new row or column is writable: (2, 2) after AddRow, (1, 3) after AddColumn.
    EXPECT_TRUE(table.Set(addColumn ? 1 : 2, addColumn ? 3 : 2, TAVREL_TEXT("new")));
  }
}

TEST(TableTest, InitAndClearKeepTheSeparator) {
  ZCSVTable table(2, 2);
  table.SetSeparator(4);
  table.Set(1, 1, TAVREL_TEXT("gone"));
  // Init empties the cells but keeps separator 4, and Clear does the same.
  table.Init(3, 3);
  EXPECT_EQ(ZText(table.Get(1, 1)), ZText());
  EXPECT_EQ(table.GetSeparatorID(), 4);
  table.Clear();
  EXPECT_EQ(table.GetSeparatorID(), 4);
}

// Each way of making a second table from a first one.
struct CopyCase {
  const char* name;
  std::function<std::unique_ptr<ZCSVTable>(const ZCSVTable&)> copy;
};

// Assignment goes over a 5 x 5 table holding text, so both the old shape and the old cell must be
// replaced.
const CopyCase kCopyCases[] = {
    {"copy constructor", [](const ZCSVTable& s) { return std::make_unique<ZCSVTable>(s); }},
    {"assignment over a filled table",
     [](const ZCSVTable& s) {
       auto target = std::make_unique<ZCSVTable>(5, 5);
       target->Set(4, 4, TAVREL_TEXT("old"));
       *target = s;
       return target;
     }},
};

TEST(TableTest, CopiesAreIndependent) {
  for (const CopyCase& c : kCopyCases) {
    auto source = std::make_unique<ZCSVTable>(2, 2);
    source->SetSeparator(0);
    source->Set(0, 0, TAVREL_TEXT("a"));
    source->Set(1, 1, TAVREL_TEXT("d"));

    std::unique_ptr<ZCSVTable> copy = c.copy(*source);
    EXPECT_EQ(copy->MaxRows(), 2u) << c.name;
    EXPECT_EQ(copy->MaxColumns(), 2u) << c.name;
    EXPECT_EQ(copy->GetSeparatorID(), 0) << c.name;
    EXPECT_EQ(ZText(copy->Get(1, 1)), TAVREL_TEXT("d")) << c.name;

    // Changing and growing the copy must leave the source as it was, and destroying the source
    // must leave the copy readable.
    copy->Set(0, 0, TAVREL_TEXT("changed"));
    copy->AddRow();
    EXPECT_EQ(ZText(source->Get(0, 0)), TAVREL_TEXT("a")) << c.name;
    EXPECT_EQ(source->MaxRows(), 2u) << c.name;

    source.reset();
    EXPECT_EQ(ZText(copy->Get(1, 1)), TAVREL_TEXT("d")) << c.name;
  }
}

TEST(TableTest, SelfAssignmentChangesNothing) {
  ZCSVTable table(1, 1);
  table.Set(0, 0, TAVREL_TEXT("same"));
  const ZChar* text = table.Get(0, 0);
  ZCSVTable& alias = table;
  table = alias;
  // Self-assignment must not rebuild the cell: its text stays at the same address.
  EXPECT_EQ(table.Get(0, 0), text);
  EXPECT_EQ(ZText(text), TAVREL_TEXT("same"));
}

TEST(TableTest, FactoryMakesADefaultTableReleasedByDelete) {
  // The factory's table is a default one, empty and on the semicolon, and the caller releases it
  // with delete.
  ZCSVTable* table = CreateCSVTableObject();
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(table->IsEmpty());
  EXPECT_EQ(table->GetSeparator(table->GetSeparatorID()), TAVREL_TEXT(';'));
  table->Init(2, 2);
  delete table;
}

}  // namespace
