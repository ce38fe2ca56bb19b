/*
 * Holds each finding of NTool::CheckBytes against what ZCSVTable::Load does with the same bytes.
 * BeliedClaims writes the bytes to a file and takes the findings from the bytes in memory. It then
 * loads the file into a one-cell table seeded with a marker text, so a Load that leaves the table
 * alone can be told apart. Belied compares each finding's claims with that single table and
 * result, and it loads the file a second time only for a claim about another separator.
 */
#include "LoadClaims.h"

#include <Tavrel/Tavrel.h>

#include <fstream>
#include <string>

#include "Tavrel/Inspect.h"

namespace NTesting {
namespace {

using NTool::ZFinding;
using NTool::ZLoadClaim;

// What the table holds before Load, to tell a table left as it was.
const char kBefore[] = "before Load";

// Reads the cell's text as code points, up to its terminating zero; callers only pass cells inside
// the table.
std::u32string CellText(ZCSVTable& table, uint32_t row, uint32_t column) {
  const ZChar* const text = table.Get(row, column);
  return NInspect::CodePoints(text, std::char_traits<ZChar>::length(text));
}

std::string Shown(const std::u32string& text) { return "\"" + NInspect::Utf8Of(text) + "\""; }

// The claims of `finding` that `table`, as Load of the file at `path` left
// it with `loaded`, belies; or a Load of it at the separator the finding
// suggests.
std::vector<std::string> Belied(const ZFinding& finding, ZCSVTable& table, bool loaded, const ZText& path) {
  const uint32_t rows = table.MaxRows();
  const uint32_t columns = table.MaxColumns();
  const ZLoadClaim& load = finding.load;
  std::vector<std::string> belied;
  if (load.returns && *load.returns != loaded) belied.push_back("Load returns " + std::to_string(loaded));
  // The marker cell is read only once the table is known to be 1x1, because && stops at the first
  // false term.
  if (load.tableUnchanged &&
      (rows != 1 || columns != 1 || NInspect::Utf8Of(CellText(table, 0, 0)) != kBefore)) {
    belied.push_back("the table is not as it was");
  }
  if (load.rows && *load.rows != rows) belied.push_back("Load leaves " + std::to_string(rows) + " rows");
  if (load.columns && *load.columns != columns) {
    belied.push_back("Load leaves " + std::to_string(columns) + " columns");
  }
  // The field where Load stops lies just after the last row's last column.
  const bool stopField = !loaded && finding.row + 1 == rows && finding.column == columns;
  const bool inTable = finding.hasCell && finding.row < rows && finding.column < columns;
  if (finding.hasCell && !inTable && !stopField) belied.push_back("the cell is not in the table");
  // Outside the table a cell holds nothing, so any text claimed there is belied.
  if (load.cellText && (!inTable || CellText(table, finding.row, finding.column) != *load.cellText)) {
    belied.push_back("the cell holds " +
                     (inTable ? Shown(CellText(table, finding.row, finding.column)) : "nothing"));
  }
  if (load.stopRowCells) {
    // The stopped row's cells are compared only when the finding names the stop field and claims
    // one text per column; otherwise only the claimed count is reported.
    if (!stopField || load.stopRowCells->size() != columns) {
      belied.push_back("Load does not stop after " + std::to_string(load.stopRowCells->size()) +
                       " cells there");
    } else {
      for (uint32_t column = 0; column < columns; ++column) {
        const std::u32string kept = CellText(table, finding.row, column);
        if (kept != (*load.stopRowCells)[column]) {
          belied.push_back("the row keeps " + Shown(kept) + " in column " + std::to_string(column));
        }
      }
    }
  }
  if (load.otherSeparator) {
    // A table of its own, so `table`, which the other claims read, stays as the first Load left
    // it.
    ZCSVTable other;
    other.SetSeparator(load.otherSeparator->id);
    const bool loadedThere = other.Load(path.c_str());
    if (!loadedThere || other.MaxRows() != load.otherSeparator->rows ||
        other.MaxColumns() != load.otherSeparator->columns) {
      belied.push_back("at separator " + std::to_string(load.otherSeparator->id) + " Load returns " +
                       std::to_string(loadedThere) + " with " + std::to_string(other.MaxRows()) +
                       " rows of " + std::to_string(other.MaxColumns()) + " columns");
    }
  }
  return belied;
}

}  // namespace

std::vector<std::string> BeliedClaims(const std::string& bytes, int separatorId, const std::string& path,
                                      std::vector<ZFinding>* findings) {
  // Truncates first, so a longer file left at the same path by an earlier call leaves no tail.
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  std::vector<ZFinding> found = NTool::CheckBytes(bytes, separatorId);

  ZCSVTable table(1, 1);
  table.SetSeparator(separatorId);
  // The marker is widened byte by byte, and the array's terminating zero is left out.
  const ZText before(kBefore, kBefore + sizeof kBefore - 1);
  table.Set(0, 0, before.c_str());
  const ZText widePath(path.begin(), path.end());
  const bool loaded = table.Load(widePath.c_str());

  std::vector<std::string> belied;
  bool falseForetold = false;
  for (const ZFinding& finding : found) {
    // Set once any finding claims that Load returns false.
    falseForetold = falseForetold || (finding.load.returns && !*finding.load.returns);
    for (const std::string& claim : Belied(finding, table, loaded, widePath)) {
      belied.push_back("line " + std::to_string(finding.line) + ", row " + std::to_string(finding.row) +
                       ", column " + std::to_string(finding.column) + ": " + finding.message + ": " + claim);
    }
  }
  if (!loaded && !falseForetold) belied.push_back("Load returns false, which no finding says");
  if (findings) *findings = std::move(found);
  return belied;
}

}  // namespace NTesting
