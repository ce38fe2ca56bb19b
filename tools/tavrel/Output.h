// How the tavrel tool prints a table: an aligned grid for people, JSON for
// programs.

#ifndef TAVREL_TOOLS_TAVREL_OUTPUT_H_
#define TAVREL_TOOLS_TAVREL_OUTPUT_H_

#include <Tavrel/Tavrel.h>

#include <cstdint>
#include <ostream>
#include <vector>

namespace tavrel_tool {

// Column widths that fit in `available` terminal columns. All columns keep
// their `natural` widths when these fit; otherwise the widest are narrowed to
// one common width, the largest that fits, but never below 1.
std::vector<int> FitColumns(const std::vector<int>& natural, int available);

// Prints the first `rows` rows of `table` (all when it has fewer) as a grid in
// UTF-8: a header line of column numbers, a rule, then one line per row led by
// its row number, every cell on one line (see OneLine). With a
// `terminal_width` above 0, cells are cut so that lines fit in it; with 0 they
// are shown whole.
void PrintGrid(ZCSVTable& table, uint32_t rows, int terminal_width, std::ostream& out);

// Prints the first `rows` rows of `table` as a JSON array of arrays of
// strings, one row a line. Unpaired surrogates are written as U+FFFD.
void PrintJson(ZCSVTable& table, uint32_t rows, std::ostream& out);

}  // namespace tavrel_tool

#endif  // TAVREL_TOOLS_TAVREL_OUTPUT_H_
