#include "Tavrel/Matcher.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "Tavrel/RecordPattern.h"
#include "Tavrel/Regex.h"

namespace NMatcher {

void ZTokenList::Append(const ZText& token) {
  mUnits.append(token.c_str());
  mUnits.push_back(0);
  ++mCount;
}

void SplitRecords(ZText* text, ZChar separator, ZTokenList* tokens) {
  const ZRegex pattern(NRecordPattern::Pattern(separator));
  if (!text->empty() && text->back() != NRecordPattern::kLineFeed) text->push_back(NRecordPattern::kLineFeed);
  // Each match adds two NULs to what it covers; matches of four or more
  // code units on average then fit without regrowing.
  tokens->Reserve(text->size() + text->size() / 2);
  boost::regex_split(ZTokenList::Inserter(tokens), *text, pattern);
  ZText().swap(*text);
}

NMatcherCost::ZStackLayout StackLayout() { return MatcherStackLayout(); }

uint64_t StateLimit(uint64_t length, ZChar separator) {
  // As Boost 1.81 sets a matcher's limit: the larger of S²·N and N², each
  // plus 100000, N² capped at BOOST_REGEX_MAX_STATE_COUNT, with S the
  // pattern's size and N the text's length (at least 1). Where a product
  // would overflow the target's ptrdiff_t, the limit is the cap itself.
  typedef std::ptrdiff_t Count;
  const Count kMost = std::numeric_limits<Count>::max();
  const Count kCap = std::min<Count>(BOOST_REGEX_MAX_STATE_COUNT, kMost - 2);
  const Count kFloor = 100000;
  if (length > uint64_t(kMost)) return uint64_t(kCap);
  const Count units = length == 0 ? 1 : Count(length);
  Count states = std::max<Count>(ZRegex(NRecordPattern::Pattern(separator)).size(), 1);
  if (kMost / states < states) return uint64_t(kCap);
  states *= states;
  if (kMost / units < states) return uint64_t(kCap);
  states *= units;
  if (kMost - kFloor < states) return uint64_t(kCap);
  const Count linear = states + kFloor;
  if (kMost / units < units || kMost - kFloor < units * units) return uint64_t(kCap);
  const Count quadratic = std::min<Count>(units * units + kFloor, BOOST_REGEX_MAX_STATE_COUNT);
  return uint64_t(std::max(linear, quadratic));
}

std::string RefusalDescription(NRecordScanner::ZRefusal refusal) {
  const boost::regex_traits_wrapper<ZRegexTraits<ZChar>> traits;
  return traits.error_string(refusal == NRecordScanner::ZRefusal::kStack
                                 ? boost::regex_constants::error_stack
                                 : boost::regex_constants::error_complexity);
}

}  // namespace NMatcher
