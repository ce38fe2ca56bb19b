// ZCSVTable::Load: the file decoded into one text, then split into the table.

#include <Tavrel/Tavrel.h>

#include <algorithm>
#include <memory>

#include "Tavrel/Reader.h"
#include "Tavrel/Tokenizer.h"

bool ZCSVTable::Load(const ZChar* path) {
  // Builds each row whole, each cell straight from its field, where Set would
  // construct empty cells first and then measure and copy every field.
  class ZRowBuilder final : public NTokenizer::ZTableSink {
   public:
    explicit ZRowBuilder(ZCSVTable* table) : mTable(table) {}

    void Start() override {
      mTable->mRows.clear();
      mRow = std::make_unique<Row>();
    }
    bool Field(const ZChar* value, size_t length) override {
      if (!mTable->mRows.empty() && mRow->size() == mWidth) return false;
      mRow->emplace_back(value, length);
      return true;
    }
    void EndRecord() override {
      AppendRow();
      mRow = std::make_unique<Row>();
      mRow->reserve(mWidth);
    }
    void Finish() override { AppendRow(); }

   private:
    // The first record sets the width; later ones are filled up to it.
    void AppendRow() {
      if (mTable->mRows.empty()) mWidth = std::max<size_t>(mRow->size(), 1);
      mRow->resize(mWidth);
      mTable->mRows.push_back(std::move(mRow));
    }

    ZCSVTable* const mTable;
    std::unique_ptr<Row> mRow;
    size_t mWidth = 0;
  };

  NReader::ZText text;
  if (!NReader::ReadDecodedText(path, &text)) return false;
  ZRowBuilder builder(this);
  return NTokenizer::LoadText(&text, mSeparator, &builder);
}
