// ZCSVTable::Load: the file decoded and split into a new table a block at a time.

#include <Tavrel/Tavrel.h>

#include <algorithm>
#include <memory>

#include "Tavrel/Reader.h"
#include "Tavrel/Tokenizer.h"

bool ZCSVTable::Load(const ZChar* path) {
  // Builds each row whole, each cell straight from its field, where Set would
  // construct empty cells first and then measure and copy every field. The
  // rows replace the table's only once the split has held.
  class ZRowBuilder final : public NTokenizer::ZTableSink {
   public:
    explicit ZRowBuilder(ZCSVTable* table) : mTable(table) {}

    // The first record sets the width; later ones are filled up to it.
    bool Record(const NTokenizer::ZField* fields, size_t count) override {
      if (mRows.empty()) mWidth = std::max<size_t>(count, 1);
      const size_t stored = std::min(count, mWidth);
      std::unique_ptr<Row> row = std::make_unique<Row>();
      row->reserve(mWidth);
      for (size_t i = 0; i < stored; ++i) row->emplace_back(fields[i].value, fields[i].length);
      row->resize(mWidth);
      mRows.push_back(std::move(row));
      return stored == count;
    }
    void Commit() override { mTable->mRows.swap(mRows); }

   private:
    ZCSVTable* const mTable;
    std::vector<std::unique_ptr<Row>> mRows;
    size_t mWidth = 0;
  };

  // Decoded text is split as it comes, a block small enough to stay in the
  // processor's caches at a time, so the whole decoded text never exists.
  const size_t kBlockUnits = 1 << 16;
  ZRowBuilder builder(this);
  NTokenizer::ZBlockLoader loader(mSeparator, &builder);
  NReader::ZText text;
  if (!NReader::ReadDecodedBlocks(path, kBlockUnits, &text, [&](NReader::ZText* decoded) { loader.Take(decoded); })) {
    return false;
  }
  return loader.Finish(&text);
}
