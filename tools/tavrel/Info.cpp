#include <string>
#include <utility>
#include <vector>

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

const char* EncodingName(NInspect::ZEncoding encoding) {
  switch (encoding) {
    case NInspect::ZEncoding::kUTF8:
      return "UTF-8";
    case NInspect::ZEncoding::kUTF16LE:
      return "UTF-16LE";
    case NInspect::ZEncoding::kUTF16BE:
      return "UTF-16BE";
    default:
      return "Windows-1252";
  }
}

// How the library decodes the input: the encoding Load chose and
// why, the line ends it found, each kind with its count, and the separator
// check would suggest. Only a regular file (or standard input's copy) is read
// again.
void PrintDecoding(const ZInput& input, std::ostream& out) {
  std::string bytes;
  std::string reason;
  if (!IsRegularFile(input.path) || !ReadAsLoadDoes(input.widePath, &bytes, &reason)) return;
  std::vector<NInspect::ZLine> lines;
  NInspect::ZDecoded decoded = NInspect::Decode(bytes, &lines);
  out << "encoding: " << EncodingName(decoded.encoding)
      << (decoded.start != 0 ? " (byte-order mark)" : " (no byte-order mark)") << '\n';
  uint64_t crLf = 0, lf = 0, cr = 0;
  for (const NInspect::ZLine& line : lines) {
    crLf += line.end == NInspect::ZLineEnd::kCarriageReturnLineFeed;
    lf += line.end == NInspect::ZLineEnd::kLineFeed;
    cr += line.end == NInspect::ZLineEnd::kCarriageReturn;
  }
  std::string ends;
  for (const auto& kind :
       {std::make_pair("CR LF", crLf), std::make_pair("LF", lf), std::make_pair("CR", cr)}) {
    if (kind.second > 0)
      ends += (ends.empty() ? "" : ", ") + std::string(kind.first) + " " + std::to_string(kind.second);
  }
  out << "line ends: " << (ends.empty() ? "none" : ends) << '\n';
  const std::string hint = SeparatorHint(std::move(decoded.text), input.separatorId);
  if (!hint.empty()) out << "hint: " << hint << '\n';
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
  {
    // Let go before the file is decoded again.
    ZCSVTable table;
    if (!LoadTable(input, logging, table)) return kTrouble;
    NoteDroppedText(input);
    PrintLoadedTable(table, shapePrinted, out);
  }
  PrintDecoding(input, out);
  return kSuccess;
}

}  // namespace NTool
