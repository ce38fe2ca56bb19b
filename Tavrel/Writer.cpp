// Save: the table as a UTF-16LE CSV file, encoded into large blocks that go to
// the file whole.

#include "Tavrel/Writer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>

#include "Tavrel/Characters.h"
#include "platform/File/File.h"
#include "platform/Kernels/Kernels.h"
#include "platform/Kernels/UnitSearch.h"

namespace {

static_assert(sizeof(ZChar) == 2, "a ZChar is one UTF-16 code unit");

const ZChar kByteOrderMark = 0xFEFF;
const ZChar kFieldSeparator = 0x3B;  // ';', whatever the table's own separator
using NCharacters::kCarriageReturn;
using NCharacters::kLineFeed;
using NCharacters::kQuote;

using NWriter::kBlockUnits;

// A block and room past it for the rest of a row or field that starts in it
// and takes at most a block.
const size_t kBufferUnits = 2 * kBlockUnits;

// True when the host stores a code unit low byte first, as the file does.
// Compilers fold it to a constant.
inline bool HostIsLittleEndian() {
  const uint16_t probe = 1;
  unsigned char first;
  std::memcpy(&first, &probe, 1);
  return first == 1;
}

// The first of the `count` units at `units` that is a quotation mark or a line
// feed, or `count`.
inline size_t FindEscape(const ZChar* units, size_t count) {
  return NKernels::FindAny(units, 0, count, kQuote, kLineFeed, kLineFeed);
}

// A cell that needs escapes goes run by run, each found eight units at a
// time and copied whole, from this length; a shorter one unit by unit, which
// costs less than a search and a copy for each of its few runs.
const size_t kEscapedByRunsFrom = 16;

// Each row's cells lie apart from the others' and are read once: while a row
// is encoded, those of the row this many rows on are fetched from memory.
const uint32_t kRowsAhead = 6;
// Of a wide row only the start: the processor follows a long run in order
// by itself.
const size_t kFetchedBytes = 1024;
const size_t kCacheLineBytes = 64;

// Asks the processor to fetch the start of the `columns` cells at `cells` into its cache.
inline void FetchAhead(const ZText* cells, uint32_t columns) {
  const char* const start = reinterpret_cast<const char*>(cells);
  const size_t bytes = std::min(columns * sizeof(ZText), kFetchedBytes);
  for (size_t offset = 0; offset < bytes; offset += kCacheLineBytes) NKernels::Prefetch(start + offset);
}

// Gathers code units in a buffer and writes them to `file`, UTF-16LE, a whole
// block each time one fills, and the rest on Flush. Between calls the buffer
// holds less than a block. After a failed write the stream ignores the rest.
class ZBlockWriter {
 public:
  explicit ZBlockWriter(std::ostream* file) : mFile(file), mBuffer(new ZChar[kBufferUnits]), mUsed(0) {}

  // Appends `unit`, a line feed as a carriage return, so the file never holds U+000A.
  void AppendUnit(ZChar unit) {
    mBuffer[mUsed++] = unit == kLineFeed ? kCarriageReturn : unit;
    WriteFullBlock();
  }

  // Appends the `columns` cells at `cells` as a row: quoted fields between
  // separators, then a carriage return.
  void AppendRow(const ZText* cells, uint32_t columns) {
    // At most two units for each of a cell's, its quotation marks and the
    // separator or carriage return after it.
    size_t most = 1;
    for (uint32_t c = 0; c < columns; ++c) most += 2 * cells[c].size() + 3;
    if (most > kBlockUnits) return AppendLongRow(cells, columns);
    // A local cursor: stores through it cannot touch the writer's own fields.
    ZChar* out = mBuffer.get() + mUsed;
    for (uint32_t c = 0; c < columns; ++c) {
      if (c > 0) *out++ = kFieldSeparator;
      out = StoreField(cells[c], out);
    }
    *out++ = kCarriageReturn;
    mUsed = static_cast<size_t>(out - mBuffer.get());
    WriteFullBlock();
  }

  // Writes the units gathered so far to the stream.
  void Flush() {
    Write(mUsed);
    mUsed = 0;
  }

 private:
  // Writes the first block once the buffer holds one, and moves what follows
  // it to the start.
  void WriteFullBlock() {
    if (mUsed < kBlockUnits) return;
    Write(kBlockUnits);
    mUsed -= kBlockUnits;
    std::memmove(mBuffer.get(), mBuffer.get() + kBlockUnits, mUsed * sizeof(ZChar));
  }

  // Writes the first `count` units of the buffer to the stream, low byte first.
  void Write(size_t count) {
    if (!HostIsLittleEndian()) {
      for (size_t i = 0; i < count; ++i)
        mBuffer[i] = static_cast<ZChar>((mBuffer[i] >> 8) | (mBuffer[i] << 8));
    }
    mFile->write(reinterpret_cast<const char*>(mBuffer.get()),
                 static_cast<std::streamsize>(count * sizeof(ZChar)));
  }

  // AppendRow for a row too long for one block, field by field.
  void AppendLongRow(const ZText* cells, uint32_t columns) {
    for (uint32_t c = 0; c < columns; ++c) {
      if (c > 0) AppendUnit(kFieldSeparator);
      AppendField(cells[c]);
    }
    AppendUnit(kCarriageReturn);
  }

  // Appends `cell` as a quoted field.
  void AppendField(const ZText& cell) {
    if (2 * cell.size() + 2 > kBlockUnits) return AppendLongField(cell);
    mUsed = static_cast<size_t>(StoreField(cell, mBuffer.get() + mUsed) - mBuffer.get());
    WriteFullBlock();
  }

  // Stores `cell` as a quoted field at `out`, which has room for twice its
  // units and two: between quotation marks, each of its own quotation marks
  // doubled, line feeds as carriage returns, nothing else escaped. Returns the
  // place after it.
  static ZChar* StoreField(const ZText& cell, ZChar* out) {
    *out++ = kQuote;
    out = StoreEscaped(cell.data(), cell.size(), out);
    *out++ = kQuote;
    return out;
  }

  // Stores the `count` units at `units` at `out`, each quotation mark doubled
  // and line feeds as carriage returns; returns the place after them.
  static ZChar* StoreEscaped(const ZChar* units, size_t count, ZChar* out) {
    if (StoredPlain(units, count, out)) return out + count;
    if (count < kEscapedByRunsFrom) {
      for (size_t i = 0; i < count; ++i) {
        if (units[i] == kQuote) *out++ = kQuote;
        *out++ = units[i] == kLineFeed ? kCarriageReturn : units[i];
      }
      return out;
    }
    for (;;) {
      const size_t run = FindEscape(units, count);
      std::memcpy(out, units, run * sizeof(ZChar));
      out += run;
      if (run == count) return out;
      if (units[run] == kQuote) *out++ = kQuote;
      *out++ = units[run] == kLineFeed ? kCarriageReturn : units[run];
      units += run + 1;
      count -= run + 1;
    }
  }

  // Stores the `count` units at `units` at `out` as they are and returns true
  // when none needs an escape; otherwise returns false, having stored some.
  // Cells of fewer than eight units, the most common, move as two
  // overlapping words each way, without a loop.
  static bool StoredPlain(const ZChar* units, size_t count, ZChar* out) {
    if (count >= 8) {
      // Whole groups of eight, then the last eight, which may overlap them.
      const size_t groups = count / 8 * 8;
      if (FindEscape(units, groups) < groups || FindEscape(units + count - 8, 8) < 8) return false;
      std::memcpy(out, units, count * sizeof(ZChar));
      return true;
    }
    uint64_t first, last;
    if (count >= 4) {
      std::memcpy(&first, units, sizeof first);
      std::memcpy(&last, units + count - 4, sizeof last);
      std::memcpy(out, &first, sizeof first);
      std::memcpy(out + count - 4, &last, sizeof last);
    } else if (count >= 2) {
      uint32_t head, tail;
      std::memcpy(&head, units, sizeof head);
      std::memcpy(&tail, units + count - 2, sizeof tail);
      std::memcpy(out, &head, sizeof head);
      std::memcpy(out + count - 2, &tail, sizeof tail);
      // Both words in one: which half holds which does not matter.
      first = last = head | uint64_t(tail) << 32;
    } else {
      if (count == 0) return true;
      *out = *units;
      return *units != kQuote && *units != kLineFeed;
    }
    return !NKernels::HoldsAny(first, last, kQuote, kLineFeed);
  }

  // AppendField for a cell too long for one block: runs of units that need no
  // escape are copied whole, across blocks.
  void AppendLongField(const ZText& cell) {
    AppendUnit(kQuote);
    const ZChar* run = cell.data();
    const ZChar* const end = run + cell.size();
    for (;;) {
      const ZChar* const escaped = run + FindEscape(run, static_cast<size_t>(end - run));
      AppendRun(run, static_cast<size_t>(escaped - run));
      if (escaped == end) break;
      if (*escaped == kQuote) AppendUnit(kQuote);
      AppendUnit(*escaped);
      run = escaped + 1;
    }
    AppendUnit(kQuote);
  }

  // Appends the `count` units at `units` as they are: the caller has left out
  // quotation marks and line feeds.
  void AppendRun(const ZChar* units, size_t count) {
    while (count > 0) {
      const size_t taken = std::min(count, kBlockUnits - mUsed);
      std::memcpy(mBuffer.get() + mUsed, units, taken * sizeof(ZChar));
      mUsed += taken;
      WriteFullBlock();
      units += taken;
      count -= taken;
    }
  }

  std::ostream* mFile;
  std::unique_ptr<ZChar[]> mBuffer;  // in the host's byte order until written
  size_t mUsed;
};

}  // namespace

namespace NWriter {

namespace {

// True when `path` ends in ".csv", ASCII letters compared in either case.
bool EndsInCsv(const ZText& path) {
  const ZText suffix = TAVREL_TEXT(".csv");
  if (path.size() < suffix.size()) return false;
  const size_t start = path.size() - suffix.size();
  for (size_t i = 0; i < suffix.size(); ++i) {
    ZChar unit = path[start + i];
    if (unit >= 'A' && unit <= 'Z') unit += 'a' - 'A';
    if (unit != suffix[i]) return false;
  }
  return true;
}

}  // namespace

void EncodeTable(uint32_t rows, uint32_t columns, const ZRowCells& rowCells, std::ostream* out) {
  ZBlockWriter writer(out);
  writer.AppendUnit(kByteOrderMark);
  // A failed block write ends the walk at the next row.
  for (uint32_t r = 0; r < rows && out->good(); ++r) {
    if (r + kRowsAhead < rows) FetchAhead(rowCells(r + kRowsAhead), columns);
    writer.AppendRow(rowCells(r), columns);
  }
  writer.Flush();
}

ZText SavedName(const ZText& path) { return EndsInCsv(path) ? path : path + TAVREL_TEXT(".csv"); }

bool SaveTable(const ZText& path, uint32_t rows, uint32_t columns, const ZRowCells& rowCells,
               NFile::ZSaveOutcome* outcome) {
  if (path.empty()) {
    if (outcome != nullptr) *outcome = NFile::SaveFailed(NFile::ZSaveFailure::kNoFileName, 0);
    return false;
  }
  return NFile::SaveFile(
      SavedName(path), [&](std::ostream* out) { EncodeTable(rows, columns, rowCells, out); },
      NFile::RealSystem(), outcome);
}

}  // namespace NWriter
