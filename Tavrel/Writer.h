// The bytes Save writes, in its one dialect: UTF-16LE after a byte-order mark,
// every field quoted with its quotation marks doubled and its line feeds
// written as carriage returns, ";" between fields, a carriage return after
// every row. They are gathered into large blocks that go to a stream whole.

#ifndef TAVREL_TAVREL_WRITER_H_
#define TAVREL_TAVREL_WRITER_H_

#include <Tavrel/Char.h>
#include <Tavrel/Tavrel.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include "platform/File/SaveOutcome.h"

namespace NWriter {

// Units written at a time: writes of 256 KiB, aligned in the file. Larger
// writes save the kernel nothing, while each page of the buffer is new to the
// process and costs a page fault, dear on some virtual machines.
const size_t kBlockUnits = size_t(1) << 17;

// The cells of row `row` of the table being encoded, as many as it has
// columns. EncodeTable is done with them before it asks for another row.
typedef std::function<const ZText*(uint32_t row)> ZRowCells;

// Writes to `out` the bytes of a table of `rows` rows of `columns` cells, those
// of row r at rowCells(r). A failed write ends the walk after its row; the
// state of `out` tells.
void EncodeTable(uint32_t rows, uint32_t columns, const ZRowCells& rowCells, std::ostream* out);

// The name Save writes to: `path`, with ".csv" appended unless it ends so,
// ASCII letters compared in either case.
ZText SavedName(const ZText& path);

// Saves a table of `rows` rows of `columns` cells, found as EncodeTable
// finds them, to SavedName(`path`) through NFile::SaveFile. Returns false for
// an empty path and where SaveFile does; with `outcome`, stores there why.
bool SaveTable(const ZText& path, uint32_t rows, uint32_t columns, const ZRowCells& rowCells,
               NFile::ZSaveOutcome* outcome);

}  // namespace NWriter

#endif  // TAVREL_TAVREL_WRITER_H_
