// Splits outside ZCSVTable::Load, for the tests, fuzzers and benchmarks:
// decoded text or a file loaded through either split into any table. None of
// it is shipped.

#ifndef TAVREL_TESTS_TESTING_SPLITS_H_
#define TAVREL_TESTS_TESTING_SPLITS_H_

#include <Tavrel/Char.h>
#include <Tavrel/Tavrel.h>

#include <cstddef>

#include "Tavrel/BlockLoader.h"
#include "Tavrel/TableWalk.h"

namespace NTesting {

// Splits `text` (consumed) at `separator` through `split` into `table`, as
// Load splits a file's decoded text: ZBlockLoader::Finish on the whole text.
bool LoadText(ZText* text, ZChar separator, NBlockLoader::ZSplit split, NTableWalk::ZTableSink* table);

// LoadText through `table`'s own operations: Init, AddRow, AddColumn, Set,
// on a new table that is then assigned to `table`.
bool LoadText(ZText* text, ZChar separator, NBlockLoader::ZSplit split, ZCSVTable* table);

// ZCSVTable::Load of the file at `path` through `split`, into `table`
// through its own operations, as LoadText fills it.
bool LoadFile(const ZChar* path, NBlockLoader::ZSplit split, ZCSVTable* table);

}  // namespace NTesting

#endif  // TAVREL_TESTS_TESTING_SPLITS_H_
