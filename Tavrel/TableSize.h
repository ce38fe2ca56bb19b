// A table's rows as ZCSVTable holds them, and what they take in memory: the
// rule Load refuses a table by, and the one the tool reports.

#ifndef TAVREL_TAVREL_TABLESIZE_H_
#define TAVREL_TAVREL_TABLESIZE_H_

#include <Tavrel/Char.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Tavrel/TableWalk.h"

namespace NTableSize {

// A table's rows, each by pointer so that adding one never moves a cell.
typedef std::vector<ZText> ZRow;
typedef std::vector<std::unique_ptr<ZRow>> ZRows;

// The bytes a row of `columns` cells takes: its pointer, the row and its
// cells, their text aside.
inline uint64_t RowBytes(uint64_t columns) {
  return sizeof(std::unique_ptr<ZRow>) + sizeof(ZRow) + columns * sizeof(ZText);
}

// The bytes a cell's text of `length` units takes beyond the cell: none while
// it fits the string's own inline room, else its units and a NUL (at least:
// an allocator may round up).
inline uint64_t TextBytes(size_t length) {
  return length <= ZText().capacity() ? 0 : (uint64_t(length) + 1) * sizeof(ZChar);
}

// What a table takes as its records come, every row as wide as the first
// record, allocators' own overhead aside.
class ZTableSize {
 public:
  // Counts the next record, the `count` fields at `fields`. Returns how many
  // of them the table stores: all but those beyond the first record's width.
  size_t Add(const NTableWalk::ZField* fields, size_t count) {
    if (mRows == 0) {
      mWidth = std::max<size_t>(count, 1);
      mRowBytes = RowBytes(mWidth);
    }
    const size_t stored = std::min<size_t>(count, mWidth);
    ++mRows;
    mBytes += mRowBytes;
    for (size_t i = 0; i < stored; ++i) mBytes += TextBytes(fields[i].length);
    return stored;
  }

  uint64_t rows() const { return mRows; }
  uint64_t columns() const { return mWidth; }
  uint64_t bytes() const { return mBytes; }

 private:
  uint64_t mRows = 0;
  uint64_t mWidth = 0;
  uint64_t mRowBytes = 0;  // RowBytes of the width
  uint64_t mBytes = 0;
};

}  // namespace NTableSize

#endif  // TAVREL_TAVREL_TABLESIZE_H_
