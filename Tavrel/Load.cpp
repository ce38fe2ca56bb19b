// ZCSVTable::Load: the file decoded and split into a new table a block at a time.

#include "Tavrel/Load.h"

#include <Tavrel/Tavrel.h>

#include <algorithm>
#include <new>
#include <string>
#include <type_traits>

#include "Tavrel/BlockLoader.h"
#include "Tavrel/LogMessage.h"
#include "Tavrel/Reader.h"
#include "platform/Memory/Memory.h"

namespace NLoad {

#if defined(TAVREL_REFERENCE_SPLIT)
const NBlockLoader::ZSplit kSplit = NBlockLoader::ZSplit::kMatcher;
#else
const NBlockLoader::ZSplit kSplit = NBlockLoader::ZSplit::kScanner;
#endif

namespace {

// Where the refusal of a table too large is reported to the log.
const uint32_t kTableTooLargeCode = 257;

}  // namespace

bool ZRowBuilder::Record(const NTableWalk::ZField* fields, size_t count) {
  if (mRows.empty()) {
    mWidth = std::max<size_t>(count, 1);
    mRowBytes = RowBytes(mWidth);
  }
  const size_t stored = std::min(count, mWidth);
  std::unique_ptr<ZRow> row = std::make_unique<ZRow>();
  row->reserve(stored);
  mBytes += mRowBytes;
  for (size_t i = 0; i < stored; ++i) {
    row->emplace_back(fields[i].value, fields[i].length);
    mBytes += TextBytes(fields[i].length);
  }
  if (mBytes > mNextCheck) CheckObtainable();
  mRows.push_back(std::move(row));
  return stored == count;
}

void ZRowBuilder::Commit() {
  for (const std::unique_ptr<ZRow>& row : mRows) {
    if (row->size() < mWidth) row->resize(mWidth);
  }
  mTarget->swap(mRows);
}

void ZRowBuilder::CheckObtainable() {
  const uint64_t obtainable = NMemory::ObtainableBytes();
  mNextCheck = obtainable;
  if (mBytes <= obtainable) return;
  // Built in 8 bits: a stream of ZChar may have no facet for numbers.
  const std::string text = "Table too large: its first " + std::to_string(mRows.size() + 1) + " rows of " +
                           std::to_string(mWidth) + " columns take " + std::to_string(mBytes) +
                           " bytes, more than the " + std::to_string(obtainable) + " bytes this process can obtain";
  std::unique_ptr<ZMessageStream> message(new ZMessageStream);
  for (const char letter : text) message->put(ZChar(letter));
  LogMessage(message.release(), __FILE__, __LINE__, kTableTooLargeCode, Logging::ZLevel(0));
  throw std::bad_alloc();
}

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
