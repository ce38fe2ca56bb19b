#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>

#include "Commands.h"
#include "Diagnosis.h"

namespace NTool {
namespace {

// Save writes ";" whatever the table's separator.
const int kSavedSeparatorId = 1;

// Whether two tables hold the same cells; `row` and `column` get the first
// cell that differs, or the first that one table has and the other lacks.
bool SameCells(ZCSVTable& a, ZCSVTable& b, uint32_t* row, uint32_t* column) {
  for (*row = 0; *row < std::max(a.MaxRows(), b.MaxRows()); ++*row) {
    for (*column = 0; *column < std::max(a.MaxColumns(), b.MaxColumns()); ++*column) {
      const bool inA = *row < a.MaxRows() && *column < a.MaxColumns();
      const bool inB = *row < b.MaxRows() && *column < b.MaxColumns();
      if (inA != inB) return false;
      if (inA &&
          std::char_traits<ZChar>::compare(a.Get(*row, *column), b.Get(*row, *column),
                                           std::char_traits<ZChar>::length(a.Get(*row, *column)) + 1) != 0) {
        return false;
      }
    }
  }
  return true;
}

// Ends the warning that `saved` does not load back: where a Load of it loses
// text, the way check would say it, else the first cell that differs.
void SayWhereNotReadBack(const std::string& saved, const ZText& wideSaved, uint32_t row, uint32_t column) {
  const auto findings = CheckLoadedFile(saved, wideSaved, kSavedSeparatorId);
  const auto first = findings ? std::find_if(findings->begin(), findings->end(), LosesText)
                              : std::vector<ZFinding>::const_iterator();
  if (!findings || first == findings->end()) {
    std::cerr << "row " << row << ", column " << column << " of the table reads back differently\n";
    return;
  }
  std::ostringstream where;
  PrintFindings(saved, std::vector<ZFinding>{*first}, where);
  std::cerr << "at " << where.str();
  const auto places = std::count_if(findings->begin(), findings->end(), LosesText);
  if (places > 1) {
    std::cerr << "tavrel: " << places << " places in all; `" << CheckCommandLine(saved, kSavedSeparatorId)
              << "` shows them\n";
  }
}

// Once convert has saved: warns on standard error when a Load of the saved
// file would not give the table back, and says where (the exit status stays
// 0). Only a regular file is read back: what went into a FIFO belongs to its
// reader.
void WarnUnlessReadsBack(ZCSVTable& table, const std::string& saved, const ZText& wideSaved) {
  if (!IsRegularFile(saved)) return;
  ZCSVTable back;
  back.SetSeparator(kSavedSeparatorId);
  uint32_t row = 0;
  uint32_t column = 0;
  if (back.Load(wideSaved.c_str()) && SameCells(table, back, &row, &column)) return;
  std::cerr << "tavrel: warning: " << saved << " will not load back as the table it holds: ";
  SayWhereNotReadBack(saved, wideSaved, row, column);
}

// Saves the loaded `table` under the request's output name, as Save does,
// and says where, or why it could not.
int SaveTable(ZCSVTable& table, const ZRequest& request, std::ostream& out) {
  const ZText wideSaved = NInspect::SavedName(request.wideOutput);
  const std::string saved = NInspect::Utf8Of(wideSaved.data(), wideSaved.size());
  const NInspect::ZSaveOutcome outcome = NInspect::SaveTable(NInspect::CellsOf(table), request.wideOutput);
  if (outcome.failure != NInspect::ZSaveFailure::kNone) {
    std::cerr << "tavrel: cannot write " << saved << ": " << WhyNotSaved(outcome) << '\n';
    return kRefused;
  }
  out << saved << ": " << table.MaxRows() << " rows, " << table.MaxColumns() << " columns\n";
  WarnUnlessReadsBack(table, saved, wideSaved);
  return kSuccess;
}

}  // namespace

int Convert(const ZRequest& request, const ZLoggingToStandardError& logging, std::ostream& out) {
  if (!AcceptTableSize(request)) return kUsage;
  ZCSVTable table;
  if (!LoadTable(request, logging, table)) return kRefused;
  return SaveTable(table, request, out);
}

}  // namespace NTool
