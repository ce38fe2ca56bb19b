// The record pattern's split without the regular-expression matcher: a scanner
// that finds exactly the matches boost::regex_split finds with the record
// pattern, and counts what the matcher would spend on each search, so that
// Load refuses exactly the texts the matcher gives up on, in time linear in
// the text.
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

#include "Tavrel/MatcherCost.h"
#include "Tavrel/QuotedRuns.h"
#include "Tavrel/RecordPattern.h"
#include "platform/Kernels/UnitSearch.h"

namespace NRecordScanner {

// One match: the field text[begin, end), quotation marks included when
// `quoted`, followed by its terminator text[end], the separator or LF;
// `states` are those the matcher visits in the search that finds it.
struct ZMatch {
  size_t begin;
  size_t end;
  bool quoted;
  uint64_t states;
};

// Why the matcher gives up on a text: a search visits more states than its
// limit allows, or needs more stack than a search may have.
enum class ZRefusal { kNone, kComplexity, kStack };

namespace internal {

using NRecordPattern::kLineFeed;
using NRecordPattern::kQuote;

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
  size_t FindStop(size_t from) const {
    return NKernels::FindAny(mText, from, mLength, mSeparator, kQuote, kLineFeed);
  }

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

// Splits a text that may arrive a part at a time, each search decided as in
// the whole text, and keeps count of what the matcher would spend.
class ZScanner {
 public:
  ZScanner(ZChar separator, const NMatcherCost::ZStackLayout& stack)
      : mSeparator(separator), mLayout(stack), mUnitsThatFit(NMatcherCost::UnitsThatFit(stack)) {}

  // Reports to `onMatch(const ZMatch&)`, in order, the matches of the searches
  // that `text`, `length` units ending with LF, decides, and returns how many
  // units they cover. `text` is the whole text from position `origin` on: 0
  // first, then each time the last origin plus what the last call returned,
  // the units after those the same as before, and perhaps more. Unless
  // `textEnds`, a search whose quoted run reaches past `length` waits for
  // more text. Nothing more is decided once a search needs more stack than
  // the matcher allows. Only the matches' own units may change between calls.
  template <class OnMatch>
  size_t Scan(const ZChar* text, size_t origin, size_t length, bool textEnds, OnMatch&& onMatch);

  // True once a search needs more stack than the matcher allows: nothing more
  // is decided.
  bool Stopped() const { return mOutOfStack; }

  // Whether the matcher gives up on the text scanned so far, where a search
  // may visit `stateLimit` states (a limit that grows with the text's length).
  ZRefusal Refusal(uint64_t stateLimit) const {
    if (mOutOfStack) return mCheckedBeforeStack > stateLimit ? ZRefusal::kComplexity : ZRefusal::kStack;
    return mMostChecked > stateLimit ? ZRefusal::kComplexity : ZRefusal::kNone;
  }

 private:
  // How a search ends for now.
  enum class ZOutcome { kMatch, kUndecided, kOutOfStack };

  ZChar At(size_t position) const { return mText[position - mOrigin]; }
  bool IsTerminator(size_t position) const {
    const ZChar unit = At(position);
    return unit == mSeparator || unit == internal::kLineFeed;
  }

  // Continues the search in progress from mAt to its match.
  ZOutcome Search(ZMatch* match);
  // Counts the failed starts from each unit of [from, quote), an unquoted run
  // that ends at a quotation mark.
  void FailUnquotedRun(size_t from, size_t quote);
  // The run of the start at the quotation mark at `quote`; false while more
  // text is needed to know it.
  bool QuotedRunAt(size_t quote, NMatcherCost::ZQuotedRun* run, size_t* end);
  // Whether the start at `quote`, whose run ends at `end`, runs out of stack
  // at its run's end or when it tries the closing quotation mark's terminator.
  bool RunsOutOfStack(size_t quote, size_t end, const NMatcherCost::ZQuotedStack& stack, bool* atWalk);
  // Ends this search and every later one where the matcher runs out of
  // stack, keeping the most states a search had checked by then.
  ZOutcome StopOutOfStack() {
    mOutOfStack = true;
    mCheckedBeforeStack = mMostChecked > mChecked ? mMostChecked : mChecked;
    return ZOutcome::kOutOfStack;
  }

  const ZChar mSeparator;
  const NMatcherCost::ZStackLayout mLayout;
  const uint64_t mUnitsThatFit;  // a run this long or shorter never runs out of stack
  // Runs this long or shorter are walked for each start, longer ones indexed.
  static constexpr size_t kShortRun = 64;
  // The text at hand during a call.
  const ZChar* mText = nullptr;
  size_t mOrigin = 0;
  size_t mAvailable = 0;  // where the text at hand ends
  bool mTextEnds = false;
  // The search in progress: where it began, its next start, the states it
  // visited so far and those counted at its last failing state.
  size_t mSearch = 0;
  size_t mAt = 0;
  uint64_t mStates = 0;
  uint64_t mChecked = 0;
  // The most states counted at a failing state in any search.
  uint64_t mMostChecked = 0;
  bool mOutOfStack = false;
  uint64_t mCheckedBeforeStack = 0;
  // The cluster of quotation marks last measured: [mClusterFrom, mClusterEnd].
  size_t mClusterFrom = 1;
  size_t mClusterEnd = 0;
  NQuotedRuns::ZPassRuns mPassRuns;
  // The run end of the last start whose stack fitted: a later start whose run
  // ends there keeps no more, as the matcher fills its blocks.
  size_t mFittedEnd = ~size_t(0);
};

template <class OnMatch>
size_t ZScanner::Scan(const ZChar* text, size_t origin, size_t length, bool textEnds, OnMatch&& onMatch) {
  mText = text;
  mOrigin = origin;
  mAvailable = origin + length;
  mTextEnds = textEnds;
  if (mOutOfStack) return mSearch - origin;
  ZMatch match;
  // A search that waited for more text goes on where it stopped.
  if (mAt != mSearch) {
    if (Search(&match) != ZOutcome::kMatch) return mSearch - origin;
    onMatch(ZMatch{match.begin - origin, match.end - origin, match.quoted, match.states});
  }
  internal::ZStopUnits stops(text, length, mSeparator);
  // In a local, relative to the text at hand: the walk's calls may touch memory.
  size_t search = mSearch - origin;
  while (search < length) {
    // Before a quotation mark a search finds the unquoted field up to the
    // next terminator at its first start, in ten states.
    const size_t stop = stops.Next(search);
    if (text[stop] != internal::kQuote) {
      onMatch(ZMatch{search, stop, false, NMatcherCost::kUnquotedMatchStates});
      search = stop + 1;
      continue;
    }
    // A field that begins with a single quotation mark ends where its run
    // does (a single quotation mark too, which no run from before passes):
    // most are closed there, and matched at this first start.
    if (stop == search && text[stop + 1] != internal::kQuote) {
      uint64_t quotes;
      const size_t end = NQuotedRuns::RunEnd(text, stop + 1, length, &quotes);
      if (end < length && (text[end + 1] == mSeparator || text[end + 1] == internal::kLineFeed) &&
          end - stop - 1 <= mUnitsThatFit) {
        const uint64_t checked = NMatcherCost::ClosingCheck(end - stop - 1, quotes);
        if (checked > mMostChecked) mMostChecked = checked;
        onMatch(ZMatch{search, end + 1, true, checked + NMatcherCost::kClosingMatchStates});
        search = end + 2;
        continue;
      }
    }
    mSearch = mAt = origin + search;
    const ZOutcome outcome = Search(&match);
    search = mSearch - origin;
    if (outcome != ZOutcome::kMatch) return search;
    onMatch(ZMatch{match.begin - origin, match.end - origin, match.quoted, match.states});
  }
  mSearch = mAt = origin + search;
  return search;
}

inline ZScanner::ZOutcome ZScanner::Search(ZMatch* match) {
  for (;;) {
    if (At(mAt) != internal::kQuote) {
      const size_t stop = mOrigin + NKernels::FindAny(mText, mAt - mOrigin, mAvailable - mOrigin, mSeparator,
                                                      internal::kQuote, internal::kLineFeed);
      if (At(stop) != internal::kQuote) {
        *match = ZMatch{mAt, stop, false, mStates + NMatcherCost::kUnquotedMatchStates};
        break;
      }
      FailUnquotedRun(mAt, stop);
      mAt = stop;
    }
    NMatcherCost::ZQuotedRun run;
    size_t end;
    if (!QuotedRunAt(mAt, &run, &end)) return ZOutcome::kUndecided;
    const NMatcherCost::ZQuotedStart start = NMatcherCost::QuotedStart(run);
    bool atWalk = false;
    const bool outOfStack = run.units > mUnitsThatFit &&
                            RunsOutOfStack(mAt, end, NMatcherCost::QuotedStack(run, mLayout), &atWalk);
    // Out of stack in the walk, the start's own first check not yet made.
    if (outOfStack && atWalk) return StopOutOfStack();
    mChecked = mStates + start.firstCheck;
    if (outOfStack) return StopOutOfStack();
    mStates += start.states;
    if (start.matches) {
      *match = ZMatch{mAt, end + 1, true, mStates};
      break;
    }
    mChecked = mStates;
    ++mAt;
  }
  if (mChecked > mMostChecked) mMostChecked = mChecked;
  mSearch = mAt = match->end + 1;
  mStates = 0;
  mChecked = 0;
  return ZOutcome::kMatch;
}

inline void ZScanner::FailUnquotedRun(size_t from, size_t quote) {
  uint64_t wides = 0;
  uint64_t wideOffsets = 0;
  for (size_t at = from; at < quote; ++at) {
    if (NMatcherCost::IsWide(At(at))) {
      ++wides;
      wideOffsets += at - from + 1;
    }
  }
  const NMatcherCost::ZUnquotedRun run =
      NMatcherCost::UnquotedRun(quote - from, wides, wideOffsets, NMatcherCost::IsWide(At(quote - 1)));
  mChecked = mStates + run.checked;
  mStates += run.states;
}

inline bool ZScanner::QuotedRunAt(size_t quote, NMatcherCost::ZQuotedRun* run, size_t* end) {
  const size_t first = quote + 1;
  *run = NMatcherCost::ZQuotedRun{};
  run->firstIsWide = NMatcherCost::IsWide(At(first));
  size_t pass = first;
  if (At(first) == internal::kQuote) {
    // Inside a cluster the repeat takes pairs: it ends at the cluster's last
    // quotation mark, or passes the cluster, by how many are left.
    if (first < mClusterFrom || first > mClusterEnd) {
      mClusterFrom = first;
      mClusterEnd = first;
      while (At(mClusterEnd + 1) == internal::kQuote) ++mClusterEnd;
    }
    const size_t left = mClusterEnd - first + 1;
    run->firstIsPair = left > 1;
    if (left % 2 == 1) {
      *end = mClusterEnd;
      run->units = run->quotes = left - 1;
      run->terminated = IsTerminator(mClusterEnd + 1);
      return true;
    }
    pass = mClusterEnd + 1;
  }
  const uint64_t clusterQuotes = pass - first;
  if (!mPassRuns.Covers(pass)) {
    // Most runs are short, or closed: found directly, they decide the start
    // without the index. The states of a match do not depend on its wide
    // units, but its stack does: a long one is counted over the index.
    uint64_t quotes;
    const size_t at = NQuotedRuns::RunEnd(mText, pass - mOrigin, mAvailable - mOrigin, &quotes) + mOrigin;
    if (at < mAvailable) {
      run->units = at - first;
      run->quotes = clusterQuotes + quotes;
      run->terminated = IsTerminator(at + 1);
      *end = at;
      if (run->terminated && run->units <= mUnitsThatFit) return true;
      if (at - pass <= kShortRun) {
        for (size_t unit = pass; unit < at; ++unit) run->wides += NMatcherCost::IsWide(At(unit)) ? 1 : 0;
        return true;
      }
    }
    mPassRuns.Restart(pass);
  }
  if (!mPassRuns.Extend(mText, mOrigin, mAvailable - mOrigin, mTextEnds)) return false;
  *end = mPassRuns.End();
  uint64_t quotes;
  uint64_t wides;
  mPassRuns.Counts(pass, &quotes, &wides);
  run->units = *end - first;
  run->quotes = clusterQuotes + quotes;
  run->wides = wides;
  run->endsAtText = mPassRuns.EndsAtText();
  run->terminated = !run->endsAtText && IsTerminator(*end + 1);
  return true;
}

inline bool ZScanner::RunsOutOfStack(size_t quote, size_t end, const NMatcherCost::ZQuotedStack& stack,
                                     bool* atWalk) {
  using NMatcherCost::ZFit;
  const ZFit walk = NMatcherCost::Fit(stack.walkBytes, mLayout);
  const ZFit close = stack.closeBytes == 0 ? ZFit::kFits : NMatcherCost::Fit(stack.closeBytes, mLayout);
  *atWalk = walk == ZFit::kOverflows;
  if (walk == ZFit::kOverflows) return true;
  if (walk == ZFit::kFits && close != ZFit::kDepends) {
    if (close == ZFit::kOverflows) return true;
    mFittedEnd = end;
    return false;
  }
  if (end != mFittedEnd) {
    uint64_t walkBlocks = 0;
    uint64_t closeBlocks = 0;
    NMatcherCost::StackBlocks(mText, quote - mOrigin, end - mOrigin, stack.closeBytes != 0, mLayout,
                              &walkBlocks, &closeBlocks);
    *atWalk = walkBlocks > mLayout.addedBlocks;
    if (*atWalk || closeBlocks > mLayout.addedBlocks) return true;
  }
  mFittedEnd = end;
  return false;
}

}  // namespace NRecordScanner

#endif  // TAVREL_TAVREL_RECORDSCANNER_H_
