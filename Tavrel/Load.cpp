// ZCSVTable::Load: the file decoded into one text, then split into the table.

#include <Tavrel/Tavrel.h>

#include "Tavrel/Reader.h"
#include "Tavrel/Tokenizer.h"

bool ZCSVTable::Load(const ZChar* path) {
  NReader::ZText text;
  if (!NReader::ReadDecodedText(path, &text)) return false;
  return NTokenizer::LoadText(&text, mSeparator, this);
}
