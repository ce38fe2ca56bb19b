/*
 * Loads a split of text or a file into a ZCSVTable through the table's public operations. LoadText
 * runs a ZBlockLoader over the whole text into any sink. The table overloads put a
 * ZTableOperations in between: it grows a fresh table record by record, and only its Commit copies
 * that table, with the target's separator id, over the target.
 */
#include "tests/testing/Splits.h"

#include <cstdint>

#include "Tavrel/BlockLoader.h"

namespace NTesting {

namespace {

// Fills a new table through its own operations, a cell at a time.
class ZTableOperations final : public NTableWalk::ZTableSink {
 public:
  explicit ZTableOperations(ZCSVTable* table) : mTable(table), mBuilt(1, 1) {}

  bool Record(const NTableWalk::ZField* fields, size_t count) override {
    // The first record fills the initial row and widens it; each later record adds one row.
    if (mRow > 0) mBuilt.AddRow();
    for (uint32_t column = 0; column < count; ++column) {
      if (mRow == 0 && column > 0) mBuilt.AddColumn();
      if (!mBuilt.Set(mRow, column, fields[column].value)) return false;
    }
    ++mRow;
    return true;
  }
  void Commit() override {
    mBuilt.SetSeparator(mTable->GetSeparatorID());
    *mTable = mBuilt;
  }

 private:
  ZCSVTable* const mTable;
  ZCSVTable mBuilt;
  uint32_t mRow = 0;
};

}  // namespace

bool LoadText(ZText* text, ZChar separator, NBlockLoader::ZSplit split, NTableWalk::ZTableSink* table) {
  NBlockLoader::ZBlockLoader loader(separator, split, table);
  return loader.Finish(text);
}

bool LoadText(ZText* text, ZChar separator, NBlockLoader::ZSplit split, ZCSVTable* table) {
  ZTableOperations operations(table);
  return LoadText(text, separator, split, &operations);
}

bool LoadFile(const ZChar* path, NBlockLoader::ZSplit split, ZCSVTable* table) {
  ZTableOperations operations(table);
  return NBlockLoader::LoadFile(path, table->GetSeparator(table->GetSeparatorID()), split, &operations);
}

}  // namespace NTesting
