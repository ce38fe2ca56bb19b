// The record pattern's split without the regular-expression matcher: a scanner
// that finds exactly the matches boost::regex_split finds with the record
// pattern, and knows when a search could reach the matcher's limits.
//
// At a position the pattern matches as follows. The unquoted alternative takes
// the longest run of units that are neither the separator, a quotation mark nor
// LF, and matches when the separator or LF follows. Otherwise the quoted
// alternative needs a quotation mark, then takes single units other than a
// quotation mark and pairs of quotation marks greedily (at least one), then
// needs a closing quotation mark followed by the separator or LF. Backtracking
// finds no other match, so where neither matches the search moves on one unit,
// dropping it.

#ifndef TAVREL_TAVREL_RECORDSCANNER_H_
#define TAVREL_TAVREL_RECORDSCANNER_H_

#include <Tavrel/Char.h>

#include <cstddef>
#include <cstdint>

#include "Tavrel/RecordPattern.h"
#include "platform/Kernels/UnitSearch.h"

namespace NRecordScanner {

// One match: the field text[begin, end), quotation marks included when
// `quoted`, followed by its terminator text[end], the separator or LF;
// `steps` and `depth` are what the search that found it cost (see ZBudget).
struct ZMatch {
  size_t begin;
  size_t end;
  bool quoted;
  uint64_t steps;
  uint64_t depth;
};

// The most one search may cost before the scanner hands the split over to the
// matcher. `steps` bounds the units the matcher examines in the search, over
// every start position it tries; `depth` bounds the units of the longest
// quoted run, whose quotation marks the matcher keeps backtracking records for.
struct ZBudget {
  uint64_t steps;
  uint64_t depth;
};

// Finds the matches of the record pattern for `separator` in `text`, which
// must end with LF, and reports each one in order to `onMatch(const ZMatch&)`,
// which returns false to stop the scan. Returns `length` when the scan ended
// there or was stopped; otherwise the start of the first search that exceeds
// `budget`, from where the matcher must split, the matches before it reported.
// Each search runs on its own: the model the faster ScanDecided must equal.
template <class OnMatch>
size_t Scan(const ZChar* text, size_t length, ZChar separator, const ZBudget& budget, OnMatch&& onMatch);

// Reports to `onMatch(const ZMatch&)` exactly the matches Scan reports, in
// order, and returns where Scan stops, with `*overBudget` true when a search
// there exceeds `budget`. Unless `textEnds`, the text may go on beyond
// `length`: it also stops, `*overBudget` false, at the first search whose
// quoted run reaches `length`, since more text decides that one. Between
// quotation marks every search is a field and its terminator, found from
// ZStopUnits' windows without the searches' bookkeeping: much faster on most
// text.
template <class OnMatch>
size_t ScanDecided(const ZChar* text, size_t length, ZChar separator, const ZBudget& budget, bool textEnds,
                   bool* overBudget, OnMatch&& onMatch);

namespace internal {

using NRecordPattern::kLineFeed;
using NRecordPattern::kQuote;

using NKernels::FindAny;

// Where the greedy run inside quoted fields ends: the first quotation mark
// not followed by another, or the text's length. The run from a position
// steps over single units and pairs of quotation marks, so the runs from two
// positions end alike once they meet; the last run is remembered, and every
// unit other than a quotation mark inside it lies on it.
class ZQuotedRunEnds {
 public:
  ZQuotedRunEnds(const ZChar* text, size_t length) : mText(text), mLength(length) {}

  // The end of the run from `from`; `from` never decreases between calls.
  size_t From(size_t from) {
    if (mLastEnd != kNone && from <= mLastEnd) return FromInsideLastRun(from);
    size_t at = FindAny(mText, from, mLength, kQuote, kQuote, kQuote);
    while (at + 1 < mLength && mText[at + 1] == kQuote) at = FindAny(mText, at + 2, mLength, kQuote, kQuote, kQuote);
    mLastFrom = from;
    mLastEnd = at;
    return at;
  }

 private:
  // From a position the last run reached, or that lies between its start and
  // its end: walks until the two runs meet.
  size_t FromInsideLastRun(size_t from) {
    size_t at = from;
    while (!OnLastRun(at)) {
      if (at < mLength && mText[at] != kQuote) {
        // Inside the last run the next unit is on it; beyond, jump to a quotation mark.
        at = InLastRun(at) ? at + 1 : FindAny(mText, at, mLength, kQuote, kQuote, kQuote);
      } else if (at + 1 < mLength && mText[at + 1] == kQuote) {
        at += 2;
      } else {
        mLastEnd = at;
        break;
      }
    }
    mLastFrom = from;
    return mLastEnd;
  }

  bool InLastRun(size_t at) const { return mLastEnd != kNone && at >= mLastFrom && at < mLastEnd; }
  bool OnLastRun(size_t at) const {
    if (mLastEnd == kNone || at < mLastFrom || at > mLastEnd) return false;
    return at == mLastFrom || mText[at - 1] != kQuote;
  }

  static constexpr size_t kNone = ~size_t(0);
  const ZChar* mText;
  size_t mLength;
  size_t mLastFrom = kNone;
  size_t mLastEnd = kNone;
};

// How a search ends: with its match, over the budget, or (when more text may
// follow) at a quoted run that reaches the end of what is there.
enum class ZOutcome { kMatch, kOverBudget, kUndecided };

// Runs the matcher's searches one at a time, each from where the last ended.
// Unless `textEnds`, the text may go on beyond `length`.
class ZSearches {
 public:
  ZSearches(const ZChar* text, size_t length, ZChar separator, const ZBudget& budget, bool textEnds = true)
      : mText(text),
        mLength(length),
        mSeparator(separator),
        mBudget(budget),
        mTextEnds(textEnds),
        mQuotedRunEnd(text, length) {}

  // The search from `search` (before the text's end; never before the last
  // one's): its outcome, with its match when it has one.
  ZOutcome Search(size_t search, ZMatch* match) {
    const ZChar* const text = mText;
    uint64_t steps = 0;
    uint64_t depth = 0;
    for (size_t at = search;;) {
      if (text[at] != kQuote) {
        const size_t runEnd = FindAny(text, at, mLength, mSeparator, kQuote, kLineFeed);
        const uint64_t run = runEnd - at;
        if (text[runEnd] != kQuote) {
          steps += run + 1;
          *match = ZMatch{at, runEnd, false, steps, depth};
          return steps <= mBudget.steps ? ZOutcome::kMatch : ZOutcome::kOverBudget;
        }
        // Every start inside the run reaches the same quotation mark and fails.
        steps += run * (run + 1) / 2 + run;
        at = runEnd;
        if (steps > mBudget.steps) return ZOutcome::kOverBudget;
        continue;
      }
      const size_t close = mQuotedRunEnd.From(at + 1);
      const uint64_t span = close - at;
      steps += span + 2;
      if (span > depth) depth = span;
      // Text beyond the end can only lengthen the run, and the cost with it.
      if (steps > mBudget.steps || depth > mBudget.depth) return ZOutcome::kOverBudget;
      if (close == mLength && !mTextEnds) return ZOutcome::kUndecided;
      // The last unit is LF, so a closing quotation mark is never the last.
      if (span > 1 && close < mLength && (text[close + 1] == mSeparator || text[close + 1] == kLineFeed)) {
        *match = ZMatch{at, close + 1, true, steps, depth};
        return ZOutcome::kMatch;
      }
      ++at;
    }
  }

 private:
  const ZChar* const mText;
  const size_t mLength;
  const ZChar mSeparator;
  const ZBudget mBudget;
  const bool mTextEnds;
  ZQuotedRunEnds mQuotedRunEnd;
};

// Finds, in order, the units a search stops at: the separator, a quotation
// mark or LF. It marks sixty-four units at a time, into one 64-bit mask, and
// answers from those until it moves past them: fields are short, and a window
// that holds several of them saves a turn of the scan for each.
class ZStopUnits {
 public:
  ZStopUnits(const ZChar* text, size_t length, ZChar separator)
      : mText(text), mLength(length), mSeparator(separator) {}

  // The first position in [from, length) holding a stop unit, or `length`.
  size_t Next(size_t from) {
    size_t window = from & ~(kWindow - 1);
    if (window != mWindow && !Classify(window)) return FindStop(from);
    const uint64_t stops = mStops >> (from - window);
    if (stops != 0) return from + static_cast<size_t>(NKernels::TrailingZeros(stops));
    do {
      window += kWindow;
      if (!Classify(window)) return FindStop(window);
    } while (mStops == 0);
    return window + static_cast<size_t>(NKernels::TrailingZeros(mStops));
  }

 private:
  size_t FindStop(size_t from) const { return FindAny(mText, from, mLength, mSeparator, kQuote, kLineFeed); }

  static constexpr size_t kWindow = NKernels::kMarkedUnits;

  // Classifies the kWindow units from `window`; false when fewer are left.
  bool Classify(size_t window) {
    if (mLength - window < kWindow) return false;
    mStops = NKernels::MarkAny(mText + window, mSeparator, kQuote, kLineFeed);
    mWindow = window;
    return true;
  }

  size_t mWindow = ~size_t(0);  // a multiple of kWindow once classified
  uint64_t mStops = 0;          // bit i: unit mWindow + i stops a search
  const ZChar* const mText;
  const size_t mLength;
  const ZChar mSeparator;
};

}  // namespace internal

template <class OnMatch>
size_t Scan(const ZChar* text, size_t length, ZChar separator, const ZBudget& budget, OnMatch&& onMatch) {
  internal::ZSearches searches(text, length, separator, budget);
  ZMatch match;
  for (size_t search = 0; search < length; search = match.end + 1) {
    if (searches.Search(search, &match) != internal::ZOutcome::kMatch) return search;
    if (!onMatch(match)) return length;
  }
  return length;
}

template <class OnMatch>
size_t ScanDecided(const ZChar* text, size_t length, ZChar separator, const ZBudget& budget, bool textEnds,
                   bool* overBudget, OnMatch&& onMatch) {
  using internal::ZOutcome;
  internal::ZSearches searches(text, length, separator, budget, textEnds);
  internal::ZStopUnits stops(text, length, separator);
  ZMatch match;
  for (size_t search = 0; search < length;) {
    // Before a quotation mark a search finds the unquoted field up to the
    // next terminator, examining the field and its terminator.
    const size_t stop = stops.Next(search);
    if (text[stop] != internal::kQuote) {
      const uint64_t steps = stop - search + 1;
      if (steps > budget.steps) {
        *overBudget = true;
        return search;
      }
      onMatch(ZMatch{search, stop, false, steps, 0});
      search = stop + 1;
      continue;
    }
    // The searches that reach the quotation mark run one by one.
    while (search <= stop) {
      const ZOutcome outcome = searches.Search(search, &match);
      if (outcome != ZOutcome::kMatch) {
        *overBudget = outcome == ZOutcome::kOverBudget;
        return search;
      }
      onMatch(match);
      search = match.end + 1;
    }
  }
  *overBudget = false;
  return length;
}

}  // namespace NRecordScanner

#endif  // TAVREL_TAVREL_RECORDSCANNER_H_
