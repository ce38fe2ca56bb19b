// ZCSVTable::Load: the file decoded and split into a new table a block at a time.

#include "Tavrel/Load.h"

#include <Tavrel/Tavrel.h>

#include <algorithm>
#include <new>
#include <string>
#include <type_traits>

#include "Tavrel/BlockLoader.h"
#include "Tavrel/LogMessage.h"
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
  const size_t stored = mSize.Add(fields, count);
  if (mSize.bytes() > mNextCheck) CheckObtainable();
  // A row at least half as wide as the first is built whole at once; a
  // narrower one waits for Commit, so that padding never takes more than
  // twice the cells of the text's own fields before the table fits.
  const size_t width = static_cast<size_t>(mSize.columns());
  const bool whole = 2 * stored >= width;
  std::unique_ptr<ZRow> row = std::make_unique<ZRow>();
  row->reserve(whole ? width : stored);
  for (size_t i = 0; i < stored; ++i) row->emplace_back(fields[i].value, fields[i].length);
  if (whole) row->resize(width);
  mRows.push_back(std::move(row));
  return stored == count;
}

void ZRowBuilder::Commit() {
  const size_t width = static_cast<size_t>(mSize.columns());
  for (const std::unique_ptr<ZRow>& row : mRows) {
    if (row->size() < width) row->resize(width);
  }
  mTarget->swap(mRows);
}

void ZRowBuilder::CheckObtainable() {
  const uint64_t obtainable = NMemory::ObtainableBytes();
  mNextCheck = obtainable;
  if (mSize.bytes() <= obtainable) return;
  // Built in 8 bits: a stream of ZChar may have no facet for numbers.
  const std::string text = "Table too large: its first " + std::to_string(mSize.rows()) + " rows of " +
                           std::to_string(mSize.columns()) + " columns take " +
                           std::to_string(mSize.bytes()) + " bytes, more than the " +
                           std::to_string(obtainable) + " bytes this process can obtain";
  std::unique_ptr<ZMessageStream> message(new ZMessageStream);
  for (const char letter : text) message->put(ZChar(letter));
  LogMessage(message.release(), __FILE__, __LINE__, kTableTooLargeCode, Logging::ZLevel(0));
  throw std::bad_alloc();
}

}  // namespace NLoad

bool ZCSVTable::Load(const ZChar* path) {
  static_assert(std::is_same<decltype(mRows), NLoad::ZRows>::value,
                "the row builder builds the table's rows");
  // The rows replace the table's only once the split has held.
  NLoad::ZRowBuilder builder(&mRows);
  return NBlockLoader::LoadFile(path, mSeparator, NLoad::kSplit, &builder);
}
