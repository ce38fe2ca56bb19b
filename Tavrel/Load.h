// ZCSVTable::Load's own pieces: the split every Load runs, the sink that
// builds a table's rows whole, and a file read and split into any sink, which
// the tests and benchmarks run through either split.

#ifndef TAVREL_TAVREL_LOAD_H_
#define TAVREL_TAVREL_LOAD_H_

#include <Tavrel/Char.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "Tavrel/BlockLoader.h"
#include "Tavrel/TableWalk.h"
#include "Tavrel/Text.h"

namespace NLoad {

// The split of every ZCSVTable::Load: the record scanner, or the matcher
// alone in a build with TAVREL_REFERENCE_SPLIT, as a check on the scanner.
extern const NBlockLoader::ZSplit kSplit;

// A table's rows as ZCSVTable holds them, each by pointer so that adding one
// never moves a cell.
typedef std::vector<ZText> ZRow;
typedef std::vector<std::unique_ptr<ZRow>> ZRows;

// Builds each row whole, each cell straight from its field, where Set would
// construct empty cells first and then measure and copy every field. The
// first record sets the width; later ones are filled up to it. The rows
// replace `*rows` on Commit.
class ZRowBuilder final : public NTableWalk::ZTableSink {
 public:
  explicit ZRowBuilder(ZRows* rows) : mTarget(rows) {}

  bool Record(const NTableWalk::ZField* fields, size_t count) override;
  void Commit() override;

 private:
  ZRows* const mTarget;
  ZRows mRows;
  size_t mWidth = 0;
};

// Decodes the file at `path` and splits it at `separator` through `split`
// into `table`, a block at a time, so that the whole decoded text never
// exists. Returns false with `table` untouched where the file cannot be
// opened or read to its end, or as ZBlockLoader::Finish does.
bool LoadFile(const ZChar* path, ZChar separator, NBlockLoader::ZSplit split, NTableWalk::ZTableSink* table);

}  // namespace NLoad

#endif  // TAVREL_TAVREL_LOAD_H_
