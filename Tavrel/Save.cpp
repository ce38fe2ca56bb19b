// ZCSVTable::Save: the table's rows handed to the writer.

#include <Tavrel/Tavrel.h>

#include "Tavrel/Writer.h"
#include "platform/Kernels/Kernels.h"

bool ZCSVTable::Save(const ZChar* path) {
  if (path == nullptr || path[0] == 0) return false;
  // EncodeTable asks for a row's cells rows before it encodes them, and
  // finding them takes the row object from memory: that one is fetched
  // further ahead still.
  const size_t kRowObjectsAhead = 8;
  const auto rowCells = [this](uint32_t row) {
    if (row + kRowObjectsAhead < mRows.size()) NKernels::Prefetch(mRows[row + kRowObjectsAhead].get());
    return mRows[row]->data();
  };
  return NWriter::SaveTable(path, MaxRows(), MaxColumns(), rowCells, nullptr);
}
