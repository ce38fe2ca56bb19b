/*
 * Builds the record pattern's text for one separator, which it places in both bracket sets.
 */
#include "Tavrel/RecordPattern.h"

namespace NRecordPattern {

ZText Pattern(ZChar separator) {
  ZText separatorInSet;
  if (separator == TAVREL_TEXT('|')) separatorInSet += TAVREL_TEXT('\\');
  separatorInSet += separator;
  // With ',' the sets read [^," and LF] and [, and LF].
  return TAVREL_TEXT("([^") + separatorInSet + TAVREL_TEXT("\"\n]*|\"(?:[^\"]|\"\")+\")([") + separatorInSet +
         TAVREL_TEXT("\n])");
}

}  // namespace NRecordPattern
