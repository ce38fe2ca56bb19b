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

    void Start() override { mTable->mRows.clear(); }

    // The first record sets the width; later ones are filled up to it.
    bool Record(const NTokenizer::ZField* fields, size_t count) override {
      const bool first = mTable->mRows.empty();
      if (first) mWidth = std::max<size_t>(count, 1);
      const size_t stored = std::min(count, mWidth);
      std::unique_ptr<Row> row = std::make_unique<Row>();
      row->reserve(mWidth);
      for (size_t i = 0; i < stored; ++i) row->emplace_back(fields[i].value, fields[i].length);
      row->resize(mWidth);
      mTable->mRows.push_back(std::move(row));
      return stored == count;
    }

   private:
    ZCSVTable* const mTable;
    size_t mWidth = 0;
  };

  NReader::ZText text;
  if (!NReader::ReadDecodedText(path, &text)) return false;
  ZRowBuilder builder(this);
  return NTokenizer::LoadText(&text, mSeparator, &builder);
}
