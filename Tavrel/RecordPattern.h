// The record pattern, the contract both splits of Load meet: the record
// scanner and the matcher (Boost.Regex with the pattern itself).
//
// A match is a field followed at once by its terminator, the separator or
// LF. A field is unquoted, a run (possibly empty) of units other than the
// separator, a quotation mark and LF, or quoted: a quotation mark, one or more
// units each either a single unit other than a quotation mark or two
// quotation marks, then a closing quotation mark. The unquoted form is tried
// first; each search starts where the last match ended, and text that no
// match covers is dropped.

#ifndef TAVREL_TAVREL_RECORDPATTERN_H_
#define TAVREL_TAVREL_RECORDPATTERN_H_

#include <Tavrel/Char.h>

#include "Tavrel/Characters.h"

namespace NRecordPattern {

using NCharacters::kLineFeed;
using NCharacters::kQuote;

// The record pattern for `separator`: `([^S"\n]*|"(?:[^"]|"")+")([S\n])` with
// S the separator, a backslash before the vertical bar.
ZText Pattern(ZChar separator);

}  // namespace NRecordPattern

#endif  // TAVREL_TAVREL_RECORDPATTERN_H_
