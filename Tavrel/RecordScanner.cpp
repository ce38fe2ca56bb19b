#include "Tavrel/RecordScanner.h"

#include <algorithm>

#include "Tavrel/Regex.h"
#include "Tavrel/Tokenizer.h"

namespace NRecordScanner {

namespace {

// Boost.Regex 1.81 lets each search visit at least min(S²·N + 100000,
// 100000000) states, S being the pattern's length and N the text's (a 32-bit
// build caps the quadratic term earlier than a 64-bit one, never lower).
const uint64_t kStateFloor = 100000;
const uint64_t kStateCap = 100000000;

// Measured on the record pattern: a search visits at most 10 states plus 7
// per step, so at most 17 per step, as a search takes at least one step.
const uint64_t kStatesPerStep = 17;

// Measured: each quotation mark inside a quoted run keeps about 37 bytes of
// backtracking memory on a 64-bit build, and units of other kinds none. A
// 32-bit build keeps the same records with narrower pointers.
const uint64_t kBytesPerQuotedUnit = 40;

// How far below the matcher's limits the scanner stays.
const uint64_t kMargin = 4;

}  // namespace

ZBudget SafeBudget(size_t length, ZChar separator) {
  const uint64_t patternLength = NTokenizer::RecordPattern(separator).size();
  const uint64_t units = std::max<uint64_t>(length, 1);
  const uint64_t states = std::min(patternLength * patternLength * units + kStateFloor, kStateCap);
  const uint64_t memory = uint64_t(BOOST_REGEX_MAX_BLOCKS) * BOOST_REGEX_BLOCKSIZE;
  return ZBudget{states / (kStatesPerStep * kMargin), memory / (kBytesPerQuotedUnit * kMargin)};
}

size_t FirstSearchOverBudget(const ZChar* text, size_t length, ZChar separator, const ZBudget& budget) {
  bool overBudget = false;
  return FirstUndecidedSearch(text, length, separator, budget, true, &overBudget);
}

size_t FirstUndecidedSearch(const ZChar* text, size_t length, ZChar separator, const ZBudget& budget, bool textEnds,
                            bool* overBudget) {
  using internal::kQuote;
  using internal::ZOutcome;
  *overBudget = true;
  if (budget.steps == 0) return 0;  // every search costs a step
  internal::ZSearches searches(text, length, separator, budget, textEnds);
  ZMatch match;
  size_t search = 0;
  while (search < length) {
    // Up to the next quotation mark every search is one field and its
    // terminator, costing the field's length and one: the searches fit when
    // no field there is as long as the budget. A window of that length with
    // a terminator in it holds no such field up to its last terminator.
    const size_t quote = internal::FindAny(text, search, length, kQuote, kQuote, kQuote);
    const uint64_t longest = budget.steps - 1;
    while (quote - search > longest) {
      const size_t window = search + static_cast<size_t>(longest) + 1;
      const size_t terminator = internal::LastTerminator(text, search, window, separator);
      if (terminator == window) return search;  // the field from `search` costs more
      search = terminator + 1;
    }
    const size_t terminator = internal::LastTerminator(text, search, quote, separator);
    if (terminator != quote) search = terminator + 1;
    // The searches that reach the quotation mark run one by one.
    while (search <= quote && search < length) {
      const ZOutcome outcome = searches.Search(search, &match);
      if (outcome != ZOutcome::kMatch) {
        *overBudget = outcome == ZOutcome::kOverBudget;
        return search;
      }
      search = match.end + 1;
    }
  }
  *overBudget = false;
  return length;
}

}  // namespace NRecordScanner
