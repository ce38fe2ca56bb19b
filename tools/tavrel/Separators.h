// The names the command line gives the separators of the library's catalogue.

#ifndef TAVREL_TOOLS_TAVREL_SEPARATORS_H_
#define TAVREL_TOOLS_TAVREL_SEPARATORS_H_

#include <string>

namespace NTool {

// The catalogue's IDs run from 0 to kSeparatorCount - 1.
const int kSeparatorCount = 6;
// ";", the separator of a table that was never told another.
const int kDefaultSeparatorID = 1;

// The name --separator takes for the separator `separatorId`: , ; | : # tab
// for 0 to 5, "?" for any other.
const char* SeparatorOptionName(int separatorId);

// The ID of the separator `value` names: its name, its ID (0 to 5), or for a
// tab also "\t" or the tab character itself, which a script may well pass;
// -1 when it names none.
int SeparatorIdOf(const std::string& value);

}  // namespace NTool

#endif  // TAVREL_TOOLS_TAVREL_SEPARATORS_H_
