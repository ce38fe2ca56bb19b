/*
 * Gives a field token's value: an unquoted token as it is, a quoted one unquoted into `scratch`.
 */
#include "Tavrel/TableWalk.h"

namespace NTableWalk {

const ZChar* FieldValue(const ZChar* token, ZText* scratch) {
  if (token[0] != NRecordPattern::kQuote) return token;
  const ZChar* const inside = token + 1;
  const size_t length = std::char_traits<ZChar>::length(inside);
  scratch->resize(length);
  // Unquote drops the closing quotation mark and makes doubled ones single, so the value shrinks
  // to the count it returns.
  scratch->resize(Unquote(inside, inside + length, &(*scratch)[0]));
  return scratch->c_str();
}

}  // namespace NTableWalk
