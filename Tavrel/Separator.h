// The separator catalogue: the six characters a table may split fields at.

#ifndef TAVREL_TAVREL_SEPARATOR_H_
#define TAVREL_TAVREL_SEPARATOR_H_

#include <Tavrel/Tavrel.h>

namespace NSeparator {

// The number of characters in the catalogue; their IDs run from 0 to Count() - 1.
int32_t Count();

// The catalogue character for `id` (0 ",", 1 ";", 2 "|", 3 ":", 4 "#", 5 TAB).
// Any other ID raises the report "FALSE" at line 381; if it returns, ";".
ZChar ForId(int32_t id);

// The ID of catalogue character `separator`. Any other character raises the
// report "0" at line 408; if it returns, 1 (the ID of ";").
int32_t IdOf(ZChar separator);

}  // namespace NSeparator

#endif  // TAVREL_TAVREL_SEPARATOR_H_
