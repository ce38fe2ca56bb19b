// ZCSVTable::Load: the file decoded and split into a new table a block at a time.

#include "Tavrel/Load.h"

#include <Tavrel/Tavrel.h>

#include <algorithm>
#include <type_traits>

#include "Tavrel/BlockLoader.h"
#include "Tavrel/Reader.h"

namespace NLoad {

#if defined(TAVREL_REFERENCE_SPLIT)
const NBlockLoader::ZSplit kSplit = NBlockLoader::ZSplit::kMatcher;
#else
const NBlockLoader::ZSplit kSplit = NBlockLoader::ZSplit::kScanner;
#endif

bool ZRowBuilder::Record(const NTableWalk::ZField* fields, size_t count) {
  if (mRows.empty()) mWidth = std::max<size_t>(count, 1);
  const size_t stored = std::min(count, mWidth);
  std::unique_ptr<ZRow> row = std::make_unique<ZRow>();
  row->reserve(mWidth);
  for (size_t i = 0; i < stored; ++i) row->emplace_back(fields[i].value, fields[i].length);
  row->resize(mWidth);
  mRows.push_back(std::move(row));
  return stored == count;
}

void ZRowBuilder::Commit() { mTarget->swap(mRows); }

bool LoadFile(const ZChar* path, ZChar separator, NBlockLoader::ZSplit split, NTableWalk::ZTableSink* table) {
  // Decoded text is split as it comes, a block small enough to stay in the
  // processor's caches at a time.
  const size_t kBlockUnits = 1 << 16;
  NBlockLoader::ZBlockLoader loader(separator, split, table);
  ZText text;
  if (!NReader::ReadDecodedBlocks(path, kBlockUnits, &text, [&](ZText* decoded) { loader.Take(decoded); })) {
    return false;
  }
  return loader.Finish(&text);
}

}  // namespace NLoad

bool ZCSVTable::Load(const ZChar* path) {
  static_assert(std::is_same<decltype(mRows), NLoad::ZRows>::value,
                "the row builder builds the table's rows");
  // The rows replace the table's only once the split has held.
  NLoad::ZRowBuilder builder(&mRows);
  return NLoad::LoadFile(path, mSeparator, NLoad::kSplit, &builder);
}
