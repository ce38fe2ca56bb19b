#include "Tavrel/SplitTrace.h"

#include <stdexcept>
#include <vector>

#include "Tavrel/RecordScanner.h"
#include "Tavrel/Regex.h"
#include "Tavrel/Tokenizer.h"

namespace NTokenizer {

namespace {

typedef boost::basic_regex<ZChar, ZRegexTraits<ZChar>> ZRecordRegex;

const ZChar kQuote = TAVREL_TEXT('"');

// The matcher's matches of text[from, length), searched as SplitRecords
// searches a text that begins at `from`, appended to `spans` with their
// places in the whole text. Throws what the matcher throws when it gives up.
void MatcherSpans(const ZChar* text, size_t from, size_t length, ZChar separator, std::vector<ZFieldSpan>* spans) {
  const ZRecordRegex pattern(RecordPattern(separator));
  boost::regex_grep(
      [&](const boost::match_results<const ZChar*>& match) {
        const size_t begin = static_cast<size_t>(match[1].first - text);
        const size_t end = static_cast<size_t>(match[1].second - text);
        spans->push_back(ZFieldSpan{begin, end, end > begin && text[begin] == kQuote});
        return true;
      },
      text + from, text + length, pattern);
}

}  // namespace

bool TraceSplit(const std::basic_string<ZChar>& text, ZChar separator,
                const std::function<void(const ZFieldSpan&)>& onField) {
  // The matcher's part first, so that nothing is reported when it gives up.
  std::vector<ZFieldSpan> matcherSpans;
  size_t handOverAt = 0;
  try {
    handOverAt = HandOver(text, separator, [&](size_t from) {
      matcherSpans.clear();
      MatcherSpans(text.data(), from, text.size(), separator, &matcherSpans);
    });
  } catch (const std::runtime_error&) {
    return false;
  }
  NRecordScanner::ScanBefore(text.data(), text.size(), separator, handOverAt, [&](const NRecordScanner::ZMatch& match) {
    onField(ZFieldSpan{match.begin, match.end, match.quoted});
    return true;
  });
  for (const ZFieldSpan& span : matcherSpans) onField(span);
  return true;
}

}  // namespace NTokenizer
