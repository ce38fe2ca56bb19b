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

// The matcher's matches of `text`, searched as SplitRecords searches it,
// appended to `spans` with their places in the whole text, which begins
// `offset` units before `text` does, leaving out those in its first
// `padding` units. Throws what the matcher throws when it gives up.
void MatcherSpans(const ZText& text, size_t padding, size_t offset, ZChar separator, std::vector<ZFieldSpan>* spans) {
  const ZRecordRegex pattern(RecordPattern(separator));
  const ZChar* const units = text.data();
  boost::regex_grep(
      [&](const boost::match_results<const ZChar*>& match) {
        const size_t begin = static_cast<size_t>(match[1].first - units);
        const size_t end = static_cast<size_t>(match[1].second - units);
        if (begin >= padding) spans->push_back(ZFieldSpan{begin + offset, end + offset, end > begin && units[begin] == kQuote});
        return true;
      },
      units, units + text.size(), pattern);
}

}  // namespace

bool TraceSplit(const std::basic_string<ZChar>& text, ZChar separator,
                const std::function<void(const ZFieldSpan&)>& onField) {
  ZDivision division(separator);
  std::vector<ZFieldSpan> scannerSpans;
  const size_t handOverAt = division.Decide(text.data(), text.size(), text.size(), true,
                                            [&](const NRecordScanner::ZMatch& match) {
                                              scannerSpans.push_back(ZFieldSpan{match.begin, match.end, match.quoted});
                                            });
  // The matcher's part before any report, so that nothing is reported when
  // it gives up.
  std::vector<ZFieldSpan> matcherSpans;
  if (division.HandsOver()) {
    ZText rest = text.substr(handOverAt);
    try {
      SplitRest(&rest, handOverAt, [&](ZText* part, size_t padding) {
        matcherSpans.clear();
        MatcherSpans(*part, padding, handOverAt - padding, separator, &matcherSpans);
      });
    } catch (const std::runtime_error&) {
      return false;
    }
  }
  for (const ZFieldSpan& span : scannerSpans) onField(span);
  for (const ZFieldSpan& span : matcherSpans) onField(span);
  return true;
}

}  // namespace NTokenizer
