// ZCSVTable::Load's own pieces: the split every Load runs, the sink that
// builds a table's rows whole, and a file read and split into any sink, which
// the tests and benchmarks run through either split.

#ifndef TAVREL_TAVREL_LOAD_H_
#define TAVREL_TAVREL_LOAD_H_

#include <Tavrel/Char.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Tavrel/BlockLoader.h"
#include "Tavrel/TableSize.h"
#include "Tavrel/TableWalk.h"

namespace NLoad {

// The split of every ZCSVTable::Load: the record scanner, or the matcher
// alone in a build with TAVREL_REFERENCE_SPLIT, as a check on the scanner.
extern const NBlockLoader::ZSplit kSplit;

using NTableSize::ZRow;
using NTableSize::ZRows;

// Builds each row whole, each cell straight from its field, where Set would
// construct empty cells first and then measure and copy every field. The
// first record sets the width; later ones are filled up to it. The rows
// replace `*rows` on Commit.
//
// A row less than half as wide as the first holds only its record's fields
// until Commit makes every row as wide as the first, so that what a table
// will take once padded is known before it is taken: a record that brings it
// above what the process can ever obtain (NMemory::ObtainableBytes) is
// refused with a message to the log, "Table too large: ", and
// std::bad_alloc, while the rows built hold at most twice the cells of the
// text's own fields.
class ZRowBuilder final : public NTableWalk::ZTableSink {
 public:
  explicit ZRowBuilder(ZRows* rows) : mTarget(rows) {}

  bool Record(const NTableWalk::ZField* fields, size_t count) override;
  void Commit() override;

 private:
  // Refuses the rows as above when they would take more than the process can obtain.
  void CheckObtainable();

  ZRows* const mTarget;
  ZRows mRows;
  NTableSize::ZTableSize mSize;  // what the rows take once padded
  // A size above this asks what the process can obtain: a small table never
  // asks, since asking costs more than loading it.
  uint64_t mNextCheck = uint64_t(32) << 20;
};

}  // namespace NLoad

#endif  // TAVREL_TAVREL_LOAD_H_
