#include "Tavrel/Matcher.h"

#include <algorithm>

#include "Tavrel/RecordPattern.h"
#include "Tavrel/Regex.h"

namespace NMatcher {

namespace {

// Boost.Regex 1.81 lets each search visit at least min(S²·N + 100000,
// 100000000) states, S being the pattern's length and N the text's (a 32-bit
// build caps the quadratic term earlier than a 64-bit one, never lower).
const uint64_t kStateFloor = 100000;
const uint64_t kStateCap = 100000000;

}  // namespace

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

ZSearchLimits SearchLimits(size_t length, ZChar separator) {
  const uint64_t patternLength = NRecordPattern::Pattern(separator).size();
  const uint64_t units = std::max<uint64_t>(length, 1);
  return ZSearchLimits{std::min(patternLength * patternLength * units + kStateFloor, kStateCap),
                       uint64_t(BOOST_REGEX_MAX_BLOCKS) * BOOST_REGEX_BLOCKSIZE};
}

}  // namespace NMatcher
