#include "Output.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <numeric>
#include <string>

#include "Text.h"

namespace tavrel_tool {
namespace {

std::u32string Number(uint32_t value) {
  const std::string digits = std::to_string(value);
  return std::u32string(digits.begin(), digits.end());
}

// Writes one grid line: `label` right-aligned in `label_width`, then the
// cells fitted to `widths`, without the padding at the end of the line.
void PrintLine(const std::u32string& label, int label_width, const std::vector<std::u32string>& cells,
               const std::vector<int>& widths, std::ostream& out) {
  std::u32string line(label_width - DisplayWidth(label), U' ');
  line += label;
  for (size_t column = 0; column < cells.size(); ++column) {
    line += U" | ";
    line += FitToWidth(cells[column], widths[column]);
  }
  line.erase(line.find_last_not_of(U' ') + 1);
  out << ToUtf8(line) << '\n';
}

}  // namespace

std::vector<int> FitColumns(const std::vector<int>& natural, int available) {
  if (natural.empty() || std::accumulate(natural.begin(), natural.end(), 0) <= available) return natural;
  // The columns narrower than an equal share keep their width and leave the
  // rest of the room to the wider ones, which share it equally.
  std::vector<int> sorted = natural;
  std::sort(sorted.begin(), sorted.end());
  int room = available;
  int wide = static_cast<int>(sorted.size());
  for (int width : sorted) {
    if (width > room / wide) break;
    room -= width;
    --wide;
  }
  const int cap = std::max(1, room / wide);
  std::vector<int> widths;
  for (int width : natural) widths.push_back(std::min(width, cap));
  return widths;
}

void PrintGrid(ZCSVTable& table, uint32_t rows, int terminal_width, std::ostream& out) {
  rows = std::min(rows, table.MaxRows());
  const uint32_t columns = table.MaxColumns();

  std::vector<std::u32string> header;
  std::vector<int> natural;
  for (uint32_t column = 0; column < columns; ++column) {
    header.push_back(Number(column));
    natural.push_back(DisplayWidth(header.back()));
  }
  std::vector<std::vector<std::u32string>> cells(rows);
  for (uint32_t row = 0; row < rows; ++row) {
    for (uint32_t column = 0; column < columns; ++column) {
      cells[row].push_back(OneLine(CodePoints(table.Get(row, column))));
      natural[column] = std::max(natural[column], DisplayWidth(cells[row].back()));
    }
  }

  const std::u32string corner = U"row";
  const int label_width = std::max(DisplayWidth(corner), rows > 0 ? DisplayWidth(Number(rows - 1)) : 0);
  const std::vector<int> widths =
      terminal_width > 0 ? FitColumns(natural, terminal_width - label_width - 3 * static_cast<int>(columns))
                         : natural;

  PrintLine(corner, label_width, header, widths, out);
  std::string rule(label_width, '-');
  for (int width : widths) rule += "-+-" + std::string(width, '-');
  out << rule << '\n';
  for (uint32_t row = 0; row < rows; ++row) PrintLine(Number(row), label_width, cells[row], widths, out);
}

void PrintJson(ZCSVTable& table, uint32_t rows, std::ostream& out) {
  rows = std::min(rows, table.MaxRows());
  out << '[';
  for (uint32_t row = 0; row < rows; ++row) {
    nlohmann::json cells = nlohmann::json::array();
    for (uint32_t column = 0; column < table.MaxColumns(); ++column) {
      cells.push_back(ToUtf8(CodePoints(table.Get(row, column))));
    }
    out << (row == 0 ? "\n  " : ",\n  ") << cells.dump();
  }
  out << (rows > 0 ? "\n]\n" : "]\n");
}

}  // namespace tavrel_tool
