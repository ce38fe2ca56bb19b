#include <string>

#include "Commands.h"

namespace NTool {
namespace {

// The shape of the table and what it takes in memory.
void PrintShape(const NInspect::ZTableMeasure& measure, std::ostream& out) {
  out << "rows: " << measure.rows << "\ncolumns: " << measure.columns << "\nmemory: " << measure.bytes
      << " bytes\n";
}

// Once the table is loaded: its shape unless `shapePrinted`, and how many
// cells hold text.
void PrintLoadedTable(ZCSVTable& table, bool shapePrinted, std::ostream& out) {
  NInspect::ZTableMeasure measure{table.MaxRows(), table.MaxColumns(),
                                  NInspect::RowsBytes(table.MaxRows(), table.MaxColumns())};
  uint64_t filled = 0;
  for (uint32_t row = 0; row < table.MaxRows(); ++row) {
    for (uint32_t column = 0; column < table.MaxColumns(); ++column) {
      const size_t length = std::char_traits<ZChar>::length(table.Get(row, column));
      filled += length != 0;
      measure.bytes += NInspect::CellTextBytes(length);
    }
  }
  if (!shapePrinted) PrintShape(measure, out);
  out << "non-empty cells: " << filled << '\n';
}

}  // namespace

int Info(const ZInput& input, const ZLoggingToStandardError& logging, std::ostream& out) {
  NInspect::ZTableMeasure measure;
  uint64_t fileBytes = 0;
  // The shape goes out before the Load, which may take long.
  const bool shapePrinted = MeasureBeforeLoad(input, &measure, &fileBytes);
  if (shapePrinted) {
    PrintShape(measure, out);
    out.flush();
  }
  ZCSVTable table;
  if (!LoadTable(input, logging, table)) return kTrouble;
  NoteDroppedText(input);
  PrintLoadedTable(table, shapePrinted, out);
  return kSuccess;
}

}  // namespace NTool
