// The names the command line gives the separators of the library's catalogue
// (NInspect::SeparatorOf).

#ifndef TAVREL_TOOLS_TAVREL_SEPARATORS_H_
#define TAVREL_TOOLS_TAVREL_SEPARATORS_H_

#include <string>

namespace NTool {

// ";", the separator of a table that was never told another.
const int kDefaultSeparatorID = 1;

// What --separator auto asks for: in each file, the separator under which
// every record has the same number of fields, two or more (SteadySeparator).
const int kAutoSeparator = -1;

// The name --separator takes for the separator `separatorId`: the character
// itself, "tab" for a tab; "?" for an ID outside the catalogue.
std::string SeparatorOptionName(int separatorId);

// The ID of the separator `value` names: its name, its ID, or for a tab also
// "\t" or the tab character itself, which a script may well pass; -1 when it
// names none.
int SeparatorIdOf(const std::string& value);

}  // namespace NTool

#endif  // TAVREL_TOOLS_TAVREL_SEPARATORS_H_
