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

// How the library decodes the input, as `survey` and the `lines` it read
// tell: the encoding Load chose and why, the line ends it found, each kind
// with its count, and the separator check would suggest where the records
// are ragged.
void PrintDecoding(const ZInput& input, const NInspect::ZSurvey& survey,
                   const std::vector<NInspect::ZLine>& lines, std::ostream& out) {
  // Only a byte-order mark makes a file other than Windows-1252.
  out << "encoding: " << EncodingName(survey.encoding)
      << (survey.encoding != NInspect::ZEncoding::kANSI ? " (byte-order mark)" : " (no byte-order mark)")
      << '\n';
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
  if (survey.steady) return;
  const std::string hint = SeparatorHint(NInspect::Decode(std::string(input.bytes)).text, input.separatorId);
  if (!hint.empty()) out << "hint: " << hint << '\n';
}

}  // namespace

int Info(const ZInput& input, const ZLoggingToStandardError& logging, std::ostream& out) {
  std::vector<NInspect::ZLine> lines;
  const NInspect::ZSurvey survey = SurveyInput(input, &lines);
  // The shape goes out before the Load, which may take long.
  if (survey.measured) {
    PrintShape(survey.measure, out);
    out.flush();
  }
  {
    // Let go before the text may be decoded again for the hint.
    ZCSVTable table;
    if (!LoadTable(input, logging, table)) return kTrouble;
    NoteDroppedText(input, survey);
    PrintLoadedTable(table, survey.measured, out);
  }
  PrintDecoding(input, survey, lines, out);
  return kSuccess;
}

}  // namespace NTool
