// Boost.Regex's split of a text with the record pattern, searched as
// regex_split searches it, with the matcher's own counts read out: the states
// each search visits, the limit it sets them, and why it gives up. For the
// tests and the fuzzer only: it reaches members the matcher keeps private.
//
// Header-only, so that a test program may build it with a block limit of its
// own (BOOST_REGEX_MAX_BLOCKS): its matcher uses traits of its own, so none
// of its instantiations is one the library's objects hold.

#ifndef TAVREL_TESTS_TESTING_MATCHERPROBE_H_
#define TAVREL_TESTS_TESTING_MATCHERPROBE_H_

#include <Tavrel/Char.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Tavrel/MatcherCost.h"
#include "Tavrel/RecordPattern.h"
#include "Tavrel/RecordScanner.h"
#include "Tavrel/Regex.h"

namespace NMatcherProbe {

// The library's traits under another name: the same matcher, instantiated apart.
class ZProbeTraits : public ZRegexTraits<ZChar> {};

typedef ZText::const_iterator ZIterator;
typedef boost::BOOST_REGEX_DETAIL_NS::perl_matcher<ZIterator, boost::match_results<ZIterator>::allocator_type,
                                                   ZProbeTraits>
    ZMatcher;

namespace internal {

// A pointer to the private member the tag names, taken where the language
// allows it: in the arguments of an explicit instantiation.
template <class Tag, typename Tag::type kMember>
struct ZMemberOf {
  friend typename Tag::type Member(Tag) { return kMember; }
};
struct ZStateCount {
  typedef std::ptrdiff_t ZMatcher::*type;
  friend type Member(ZStateCount);
};
struct ZMaxStateCount {
  typedef std::ptrdiff_t ZMatcher::*type;
  friend type Member(ZMaxStateCount);
};
template struct ZMemberOf<ZStateCount, &ZMatcher::state_count>;
template struct ZMemberOf<ZMaxStateCount, &ZMatcher::max_state_count>;

}  // namespace internal

// One search that found its match: the field [begin, end) and the states
// the matcher visited in it.
struct ZSearch {
  size_t begin;
  size_t end;
  uint64_t states;
};

struct ZSplit {
  std::vector<ZSearch> searches;  // those that found their match
  uint64_t stateLimit;            // the states each search may visit
  NRecordScanner::ZRefusal refusal;
};

// Splits `text` (a final LF added where it lacks one) at `separator`. A
// `stateLimit` other than 0 replaces the one the matcher sets itself.
inline ZSplit Split(ZText text, ZChar separator, uint64_t stateLimit = 0) {
  if (!text.empty() && text.back() != NRecordPattern::kLineFeed) text.push_back(NRecordPattern::kLineFeed);
  const boost::basic_regex<ZChar, ZProbeTraits> pattern(NRecordPattern::Pattern(separator));
  boost::match_results<ZIterator> match;
  ZMatcher matcher(text.cbegin(), text.cend(), match, pattern, boost::match_default, text.cbegin());
  std::ptrdiff_t& limit = matcher.*Member(internal::ZMaxStateCount());
  if (stateLimit != 0) limit = static_cast<std::ptrdiff_t>(stateLimit);
  ZSplit split{{}, uint64_t(limit), NRecordScanner::ZRefusal::kNone};
  try {
    while (matcher.find()) {
      split.searches.push_back(ZSearch{size_t(match[1].first - text.cbegin()),
                                       size_t(match[1].second - text.cbegin()),
                                       uint64_t(matcher.*Member(internal::ZStateCount()))});
      if (match[0].second == text.cend()) break;
    }
  } catch (const boost::regex_error& error) {
    split.refusal = error.code() == boost::regex_constants::error_stack
                        ? NRecordScanner::ZRefusal::kStack
                        : NRecordScanner::ZRefusal::kComplexity;
  }
  return split;
}

// The matcher's stack layout as this program builds it.
inline NMatcherCost::ZStackLayout Layout() { return MatcherStackLayout(); }

}  // namespace NMatcherProbe

#endif  // TAVREL_TESTS_TESTING_MATCHERPROBE_H_
