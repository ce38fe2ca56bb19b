#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include "Commands.h"
#include "Output.h"

namespace NTool {
namespace {

// Columns of the terminal on standard output; else $COLUMNS; else 80.
int TerminalWidth() {
  winsize size{};
  if (isatty(STDOUT_FILENO) && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
    return size.ws_col;
  }
  if (const char* columns = std::getenv("COLUMNS")) {
    const long value = std::strtol(columns, nullptr, 10);
    if (value > 0 && value < 100000) return static_cast<int>(value);
  }
  return 80;
}

// Prints the request's selection of the loaded `table`; a selection that
// starts beyond the table's columns is a usage error.
int ShowTable(ZCSVTable& table, const ZRequest& request, const ZInput& input, std::ostream& out) {
  if (request.selection.firstColumn >= table.MaxColumns()) {
    std::cerr << "tavrel: --columns starts at column " << request.selection.firstColumn
              << ", but the columns of " << input.name << " are 0 to " << table.MaxColumns() - 1 << '\n';
    return kTrouble;
  }
  if (request.json) {
    PrintJson(table, request.selection, out);
  } else {
    PrintGrid(table, request.selection, request.full ? 0 : TerminalWidth(), out);
  }
  return kSuccess;
}

}  // namespace

int Show(const ZRequest& request, const ZInput& input, const ZLoggingToStandardError& logging,
         std::ostream& out) {
  const NInspect::ZSurvey survey = SurveyInput(input);
  if (!AcceptTableSize(input, survey, request.force)) return kTrouble;
  ZCSVTable table;
  if (!LoadTable(input, logging, table)) return kTrouble;
  NoteDroppedText(input, survey);
  return ShowTable(table, request, input, out);
}

}  // namespace NTool
