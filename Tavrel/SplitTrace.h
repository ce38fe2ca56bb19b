// Where the split of a Load puts each field: the matches of the record pattern
// with their places in the text, so that a tool can show a person which text
// a Load drops (whatever lies between one match's terminator and the next
// match) before a host loads the file.

#ifndef TAVREL_TAVREL_SPLITTRACE_H_
#define TAVREL_TAVREL_SPLITTRACE_H_

#include <Tavrel/Char.h>

#include <cstddef>
#include <functional>
#include <string>

namespace NTokenizer {

// One match: the field text[begin, end), its quotation marks included when
// `quoted`, and its terminator text[end], the separator or LF.
struct ZFieldSpan {
  size_t begin;
  size_t end;
  bool quoted;
};

// Reports to `onField`, in order, every match of the split LoadText makes of
// `text` (which must end with LF) at `separator`: the record scanner's, and
// where the scanner would hand over, the matcher's own, exactly as LoadText
// splits. Returns false, having reported nothing and logged nothing, when the
// matcher gives up on the text, where LoadText refuses it.
bool TraceSplit(const std::basic_string<ZChar>& text, ZChar separator,
                const std::function<void(const ZFieldSpan&)>& onField);

}  // namespace NTokenizer

#endif  // TAVREL_TAVREL_SPLITTRACE_H_
