#include "Output.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <numeric>
#include <utility>

#include "Tavrel/Inspect.h"
#include "Text.h"

namespace NTool {
namespace {

// What stands between two columns of the grid: " | " in the lines, "-+-" in
// the rule.
const int kGapWidth = 3;

// A cut cell keeps at least this many terminal columns, its "…" included, so
// that it still shows something of the text (unless its column number is
// wider still).
const int kNarrowestCut = 3;

std::u32string Number(uint32_t value) {
  const std::string digits = std::to_string(value);
  return std::u32string(digits.begin(), digits.end());
}

// Reads `text`, decimal digits only, into `value`. False when `text` is empty,
// holds anything else or is too large for a column number.
bool ParseColumnNumber(const std::string& text, uint32_t* value) {
  if (text.empty()) return false;
  uint64_t number = 0;
  for (char digit : text) {
    if (!std::isdigit(static_cast<unsigned char>(digit))) return false;
    number = number * 10 + static_cast<uint64_t>(digit - '0');
    if (number > UINT32_MAX) return false;
  }
  *value = static_cast<uint32_t>(number);
  return true;
}

// One past the last column of `table` that `selection` takes.
uint32_t EndColumn(ZCSVTable& table, const ZSelection& selection) {
  return selection.lastColumn < table.MaxColumns() ? selection.lastColumn + 1 : table.MaxColumns();
}

// One column of the grid: its lines (the column number, then its cell of each
// row, made one line by OneLine) and the widths it may take.
struct ZGridColumn {
  std::vector<std::u32string> lines;
  int natural = 0;    // the display width of its widest line
  int narrowest = 0;  // the least it may be cut to
};

ZGridColumn ReadColumn(ZCSVTable& table, uint32_t column, uint32_t rows) {
  ZGridColumn out;
  out.lines.push_back(Number(column));
  for (uint32_t row = 0; row < rows; ++row) {
    const ZChar* cell = table.Get(row, column);
    out.lines.push_back(OneLine(NInspect::CodePoints(cell, std::char_traits<ZChar>::length(cell))));
  }
  for (const std::u32string& line : out.lines) out.natural = std::max(out.natural, DisplayWidth(line));
  out.narrowest = std::max(DisplayWidth(out.lines.front()), std::min(out.natural, kNarrowestCut));
  return out;
}

// Writes line `line` of the grid (0 the header): `label` right-aligned in
// `labelWidth`, then that line of each column fitted to its width, without
// the padding at the end.
void PrintLine(const std::u32string& label, int labelWidth, const std::vector<ZGridColumn>& columns,
               const std::vector<int>& widths, size_t line, std::ostream& out) {
  std::u32string text(labelWidth - DisplayWidth(label), U' ');
  text += label;
  for (size_t column = 0; column < columns.size(); ++column) {
    text += U" | ";
    text += FitToWidth(columns[column].lines[line], widths[column]);
  }
  text.erase(text.find_last_not_of(U' ') + 1);
  out << NInspect::Utf8Of(text) << '\n';
}

// Writes "(N more rows)" and the like, a line, when `count` is above 0.
void PrintLeftOut(uint32_t count, const char* noun, std::ostream& out) {
  if (count > 0) out << '(' << count << " more " << noun << (count == 1 ? ")\n" : "s)\n");
}

}  // namespace

bool ParseColumnRange(const std::string& text, ZSelection* selection) {
  const size_t dash = text.find('-');
  uint32_t first = 0;
  if (!ParseColumnNumber(text.substr(0, dash), &first)) return false;
  uint32_t last = first;
  if (dash != std::string::npos) {
    const std::string after = text.substr(dash + 1);
    last = UINT32_MAX;
    if (!after.empty() && !ParseColumnNumber(after, &last)) return false;
  }
  if (first > last) return false;
  selection->firstColumn = first;
  selection->lastColumn = last;
  return true;
}

std::vector<int> FitColumns(const std::vector<int>& natural, const std::vector<int>& narrowest,
                            int available) {
  if (natural.empty() || std::accumulate(natural.begin(), natural.end(), 0) <= available) return natural;
  // The widths when no column may be wider than `cap`; their sum grows with
  // `cap`, so the largest `cap` that fits is found by halving.
  const auto capped = [&](int cap) {
    std::vector<int> widths;
    for (size_t column = 0; column < natural.size(); ++column) {
      widths.push_back(std::max(narrowest[column], std::min(natural[column], cap)));
    }
    return widths;
  };
  const auto fits = [&](int cap) {
    const std::vector<int> widths = capped(cap);
    return std::accumulate(widths.begin(), widths.end(), 0) <= available;
  };
  int low = 0;
  int high = *std::max_element(natural.begin(), natural.end());
  while (low < high) {
    const int middle = low + (high - low + 1) / 2;
    if (fits(middle)) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return capped(low);
}

void PrintGrid(ZCSVTable& table, const ZSelection& selection, int terminalWidth, std::ostream& out) {
  const uint32_t rows = std::min(selection.rows, table.MaxRows());
  const uint32_t endColumn = EndColumn(table, selection);
  const std::u32string corner = U"row";
  const int labelWidth = std::max(DisplayWidth(corner), rows > 0 ? DisplayWidth(Number(rows - 1)) : 0);

  // Columns are read one at a time, so that a table far wider than the
  // terminal costs no more than what is shown.
  std::vector<ZGridColumn> columns;
  int leastWidth = labelWidth;
  for (uint32_t column = selection.firstColumn; column < endColumn; ++column) {
    ZGridColumn next = ReadColumn(table, column, rows);
    leastWidth += kGapWidth + next.narrowest;
    if (terminalWidth > 0 && !columns.empty() && leastWidth > terminalWidth) break;
    columns.push_back(std::move(next));
  }

  std::vector<int> natural;
  std::vector<int> narrowest;
  for (const ZGridColumn& column : columns) {
    natural.push_back(column.natural);
    narrowest.push_back(column.narrowest);
  }
  const int gaps = kGapWidth * static_cast<int>(columns.size());
  const std::vector<int> widths =
      terminalWidth > 0 ? FitColumns(natural, narrowest, terminalWidth - labelWidth - gaps) : natural;

  PrintLine(corner, labelWidth, columns, widths, 0, out);
  std::string rule(labelWidth, '-');
  for (int width : widths) rule += "-+-" + std::string(width, '-');
  out << rule << '\n';
  for (uint32_t row = 0; row < rows && out; ++row) {
    PrintLine(Number(row), labelWidth, columns, widths, row + 1, out);
  }

  PrintLeftOut(table.MaxRows() - rows, "row", out);
  const uint32_t wanted = endColumn > selection.firstColumn ? endColumn - selection.firstColumn : 0;
  PrintLeftOut(wanted - static_cast<uint32_t>(columns.size()), "column", out);
}

void PrintJson(ZCSVTable& table, const ZSelection& selection, std::ostream& out) {
  const uint32_t rows = std::min(selection.rows, table.MaxRows());
  const uint32_t endColumn = EndColumn(table, selection);
  out << '[';
  for (uint32_t row = 0; row < rows && out; ++row) {
    nlohmann::json cells = nlohmann::json::array();
    for (uint32_t column = selection.firstColumn; column < endColumn; ++column) {
      const ZChar* cell = table.Get(row, column);
      cells.push_back(NInspect::Utf8Of(cell, std::char_traits<ZChar>::length(cell)));
    }
    out << (row == 0 ? "\n  " : ",\n  ") << ShownJson(cells.dump());
  }
  out << (rows > 0 ? "\n]\n" : "]\n");
}

}  // namespace NTool
