// ZText: UTF-16 text as the library holds it, in cells, in decoded files and
// in the fields split from them.

#ifndef TAVREL_TAVREL_TEXT_H_
#define TAVREL_TAVREL_TEXT_H_

#include <Tavrel/Char.h>

#include <string>

typedef std::basic_string<ZChar> ZText;

#endif  // TAVREL_TAVREL_TEXT_H_
