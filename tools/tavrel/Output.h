// How the tavrel tool prints a table: an aligned grid for people, JSON for
// programs.

#ifndef TAVREL_TOOLS_TAVREL_OUTPUT_H_
#define TAVREL_TOOLS_TAVREL_OUTPUT_H_

#include <Tavrel/Tavrel.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace NTool {

// What show prints of a table: its first `rows` rows and its columns
// `firstColumn` to `lastColumn`, both included; a table that ends before
// either limit is printed to its end.
struct ZSelection {
  uint32_t rows = UINT32_MAX;
  uint32_t firstColumn = 0;
  uint32_t lastColumn = UINT32_MAX;
};

// Reads a column range as --columns gives it into `selection`: "A-B" (columns
// A to B), "A-" (A to the last) or "A" (A alone), column numbers from 0 in
// decimal digits, A no greater than B. Returns false, leaving `selection` as
// it was, for anything else.
bool ParseColumnRange(const std::string& text, ZSelection* selection);

// Column widths that fit in `available` terminal columns, each between its
// `narrowest` and its `natural` width (narrowest[i] <= natural[i]). All keep
// their natural widths when these fit; otherwise the widest are narrowed to
// one common width, the largest that fits, but none below its narrowest, so
// the widths exceed `available` when even the narrowest do.
std::vector<int> FitColumns(const std::vector<int>& natural, const std::vector<int>& narrowest,
                            int available);

// Prints `selection` of `table` as a grid in UTF-8: a header line of column
// numbers, a rule, then one line per row led by its row number, every cell on
// one line (see OneLine). With a `terminalWidth` above 0, the grid takes as
// many columns as fit in it (at least one), cutting cells but never a column
// number; with 0 it takes all and shows cells whole. Closing lines count the
// rows and the columns of `selection` left out: "(2 more rows)",
// "(1 more column)". Stops early once `out` fails.
void PrintGrid(ZCSVTable& table, const ZSelection& selection, int terminalWidth, std::ostream& out);

// Prints `selection` of `table` as a JSON array of arrays of strings, one row
// a line. Unpaired surrogates are written as U+FFFD. Stops early once `out`
// fails.
void PrintJson(ZCSVTable& table, const ZSelection& selection, std::ostream& out);

}  // namespace NTool

#endif  // TAVREL_TOOLS_TAVREL_OUTPUT_H_
