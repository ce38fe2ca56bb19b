// The characters that give a CSV file its shape, as Load reads them and Save
// writes them.

#ifndef TAVREL_TAVREL_CHARACTERS_H_
#define TAVREL_TAVREL_CHARACTERS_H_

#include <Tavrel/Char.h>

namespace NCharacters {

const ZChar kQuote = 0x22;
const ZChar kLineFeed = 0x0A;
const ZChar kCarriageReturn = 0x0D;

}  // namespace NCharacters

#endif  // TAVREL_TAVREL_CHARACTERS_H_
