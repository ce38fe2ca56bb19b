// Feeds arbitrary bytes through Load's decoding and splitting into a table,
// then checks the table is a proper rectangle. The first byte picks the
// separator; the rest is the file.
//
// Built with clang this is a libFuzzer target; otherwise ReplayMain.cpp runs
// it over the files named on the command line.

#include <Scrim/Buffers.h>
#include <Tavrel/Tavrel.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "Tavrel/Load.h"
#include "Tavrel/Reader.h"
#include "Util/TextConv.h"
#include "tests/testing/Splits.h"

namespace {

constexpr int32_t kSeparators = 6;

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool providerSet = (SetTextConvBuffers(&NBuffers::GetTextConvBuffers()), true);
  (void)providerSet;
  if (size == 0) return 0;

  const int32_t separatorId = data[0] % kSeparators;
  std::istringstream file(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  ZText text;
  Check(NReader::DecodeStream(file, size - 1, &text));  // a string stream never fails to read

  ZCSVTable table(2, 2);
  table.SetSeparator(separatorId);
  const ZChar separator = table.GetSeparator(separatorId);
  const bool loaded = NTesting::LoadText(&text, separator, NLoad::kSplit, &table);

  Check(table.GetSeparatorID() == separatorId);
  const uint32_t rows = table.MaxRows();
  const uint32_t columns = table.MaxColumns();
  Check(rows >= 1 && columns >= 1);
  if (loaded) {
    // Every row holds every column, and the table copies cell for cell.
    ZCSVTable copy(table);
    Check(copy.MaxRows() == rows && copy.MaxColumns() == columns);
    const ZChar* outside = table.Get(rows, 0);
    for (uint32_t row = 0; row < rows; ++row) {
      for (uint32_t column = 0; column < columns; ++column) {
        Check(table.Get(row, column) != outside);
        Check(ZText(table.Get(row, column)) == copy.Get(row, column));
      }
    }
  }
  return 0;
}
