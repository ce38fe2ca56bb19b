// NMatcher::FindMatches, apart from the rest of the matcher: only the split
// fuzz target calls it, so the shared library links none of it.

#include "Tavrel/Matcher.h"
#include "Tavrel/RecordPattern.h"
#include "Tavrel/Regex.h"

namespace NMatcher {

void FindMatches(const ZText& text, ZChar separator,
                 const std::function<void(size_t begin, size_t end)>& onMatch) {
  const ZRegex pattern(NRecordPattern::Pattern(separator));
  const ZChar* const units = text.data();
  boost::regex_grep(
      [&](const boost::match_results<const ZChar*>& match) {
        onMatch(static_cast<size_t>(match[1].first - units), static_cast<size_t>(match[1].second - units));
        return true;
      },
      units, units + text.size(), pattern);
}

}  // namespace NMatcher
