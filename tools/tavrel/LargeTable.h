// When a table is too large to load unasked: the rule that show and convert
// load by (AcceptTableSize, beside the Load in TableLoad.h), which check
// reports and --force overrides.

#ifndef TAVREL_TOOLS_TAVREL_LARGETABLE_H_
#define TAVREL_TOOLS_TAVREL_LARGETABLE_H_

#include <cstdint>

namespace NTool {

// A table that takes more than this many times its file's size in memory is
// large: check reports it, and show and convert load it only when forced.
const uint64_t kLargeTableFactor = 100;

// Whether a table of `tableBytes` in memory is large for a file of `fileBytes`.
inline bool IsLargeTable(uint64_t tableBytes, uint64_t fileBytes) {
  return tableBytes > kLargeTableFactor * fileBytes;
}

}  // namespace NTool

#endif  // TAVREL_TOOLS_TAVREL_LARGETABLE_H_
