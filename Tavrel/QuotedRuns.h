// Where the quoted alternative's repeat ends, for every start in a stretch of
// text at once, and what it passes over on the way.
//
// Inside a quoted field the repeat takes single units and pairs of quotation
// marks, so from a unit that is not a quotation mark it goes on through every
// cluster of quotation marks of even length and ends at the last quotation
// mark of the first cluster of odd length: the end is the same for every such
// start before that cluster. The stretch is indexed sixty-four units at a time
// (which are quotation marks, which from U+0100 up), so that each start's
// counts are read from the index, never from the text, which Load unquotes in
// place once matched.

#ifndef TAVREL_TAVREL_QUOTEDRUNS_H_
#define TAVREL_TAVREL_QUOTEDRUNS_H_

#include <Tavrel/Char.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Tavrel/Characters.h"
#include "Tavrel/MatcherCost.h"
#include "Tavrel/RecordPattern.h"
#include "platform/Kernels/Kernels.h"
#include "platform/Kernels/UnitSearch.h"

namespace NQuotedRuns {

// Where the repeat from text[from] ends in text[0, length): the first
// quotation mark not followed by another, or `length`; `*quotes` counts the
// pairs it steps over, two marks each.
inline size_t RunEnd(const ZChar* text, size_t from, size_t length, uint64_t* quotes) {
  using NCharacters::kQuote;
  *quotes = 0;
  size_t end = NKernels::FindAny(text, from, length, kQuote, kQuote, kQuote);
  for (; end + 1 < length && text[end + 1] == kQuote; *quotes += 2) {
    end = NKernels::FindAny(text, end + 2, length, kQuote, kQuote, kQuote);
  }
  return end;
}

// The index of one stretch, from a start to the end of the first cluster of
// odd length after it (or the text's end). Positions are the text's own from
// its beginning, whatever part of it is at hand.
class ZPassRuns {
 public:
  // Starts a new stretch at `from`, a unit that is not a quotation mark or the
  // first of a cluster.
  void Restart(size_t from) {
    mFrom = from;
    mBase = from - from % kWindow;
    mIndexed = from;
    mQuotes.clear();
    mWides.clear();
    mQuotesBefore.assign(1, 0);
    mWidesBefore.assign(1, 0);
    mInCluster = false;
    mFound = false;
    mStarted = true;
  }

  // Whether the stretch holds the starts from `position`: it begins at or
  // before it, and no cluster of odd length ends before it, as far as it is
  // indexed.
  bool Covers(size_t position) const {
    return mStarted && position >= mFrom && position <= (mFound ? mEndCluster : mIndexed);
  }

  // Indexes text[indexed so far, origin + length), the text at hand from
  // `origin` on, up to the stretch's end. True once the end is known: found,
  // or the text's end where `textEnds` and there is no such cluster.
  bool Extend(const ZChar* text, size_t origin, size_t length, bool textEnds) {
    const size_t available = origin + length;
    while (!mFound && mIndexed < available) {
      const size_t window = (mIndexed - mBase) / kWindow;
      const size_t windowStart = mBase + window * kWindow;
      const size_t first = mIndexed - windowStart;
      const size_t last = available - windowStart < kWindow ? available - windowStart : kWindow;
      if (mQuotes.size() == window) {
        mQuotes.push_back(0);
        mWides.push_back(0);
      }
      uint64_t quotes;
      uint64_t wides;
      Mark(text, origin, available, windowStart, first, last, &quotes, &wides);
      mQuotes[window] |= quotes;
      mWides[window] |= wides;
      FindOddCluster(windowStart, quotes, first, last);
      mIndexed = windowStart + last;
      if (last == kWindow) {
        mQuotesBefore.push_back(mQuotesBefore[window] + uint64_t(NKernels::PopCount(mQuotes[window])));
        mWidesBefore.push_back(mWidesBefore[window] + uint64_t(NKernels::PopCount(mWides[window])));
      }
    }
    if (!mFound && textEnds && mIndexed == available) Found(available, available, true);
    return mFound;
  }

  // The end once Extend found it: the last quotation mark of the first cluster
  // of odd length, or the text's end.
  size_t End() const { return mEnd; }
  bool EndsAtText() const { return mEndsAtText; }

  // Quotation marks and units from U+0100 up in [from, End()), for `from`
  // that the stretch covers.
  void Counts(size_t from, uint64_t* quotes, uint64_t* wides) const {
    *quotes = mQuotesToEnd - Before(mQuotesBefore, mQuotes, from);
    *wides = mWidesToEnd - Before(mWidesBefore, mWides, from);
  }

 private:
  static constexpr size_t kWindow = NKernels::kMarkedUnits;

  // The quotation marks and wide units among units [first, last) of the
  // window at `windowStart`, of the text at hand `text` from `origin` to
  // `available`: the whole window at once where it lies in the text.
  static void Mark(const ZChar* text, size_t origin, size_t available, size_t windowStart, size_t first,
                   size_t last, uint64_t* quotes, uint64_t* wides) {
    if (windowStart >= origin && available - windowStart >= kWindow) {
      const ZChar* const units = text + (windowStart - origin);
      const uint64_t wanted =
          (last == kWindow ? ~uint64_t(0) : (uint64_t(1) << last) - 1) & (~uint64_t(0) << first);
      *quotes = wanted & NKernels::MarkAny(units, NRecordPattern::kQuote, NRecordPattern::kQuote,
                                           NRecordPattern::kQuote);
      *wides = wanted & NKernels::MarkWide(units);
      return;
    }
    *quotes = 0;
    *wides = 0;
    for (size_t i = first; i < last; ++i) {
      const ZChar unit = text[windowStart + i - origin];
      *quotes |= uint64_t(unit == NRecordPattern::kQuote) << i;
      *wides |= uint64_t(NMatcherCost::IsWide(unit)) << i;
    }
  }

  // Follows the clusters through bits [first, last) of the quotation marks
  // of the window at `windowStart`, until one of odd length ends.
  void FindOddCluster(size_t windowStart, uint64_t quotes, size_t first, size_t last) {
    for (size_t bit = first; bit < last;) {
      if (mInCluster) {
        const uint64_t rest = ~quotes >> bit;
        size_t run = rest == 0 ? kWindow - bit : static_cast<size_t>(NKernels::TrailingZeros(rest));
        if (run > last - bit) run = last - bit;
        mClusterLength += run;
        bit += run;
        if (bit == last) return;
        // The unit at `bit` ends the cluster.
        if (mClusterLength % 2 == 1) {
          Found(windowStart + bit - 1, mClusterStart, false);
          return;
        }
        mInCluster = false;
      }
      const uint64_t ahead = quotes >> bit;
      if (ahead == 0) return;
      bit += static_cast<size_t>(NKernels::TrailingZeros(ahead));
      if (bit >= last) return;
      mInCluster = true;
      mClusterStart = windowStart + bit;
      mClusterLength = 0;
    }
  }

  // Ends the stretch at `end`, in a cluster that starts at `cluster`.
  void Found(size_t end, size_t cluster, bool endsAtText) {
    mFound = true;
    mEndsAtText = endsAtText;
    mEnd = end;
    mEndCluster = cluster;
    mQuotesToEnd = Before(mQuotesBefore, mQuotes, end);
    mWidesToEnd = Before(mWidesBefore, mWides, end);
  }

  // The marks of `marks` before `position`, counted from mFrom.
  uint64_t Before(const std::vector<uint64_t>& before, const std::vector<uint64_t>& marks,
                  size_t position) const {
    const size_t window = (position - mBase) / kWindow;
    const size_t bit = (position - mBase) % kWindow;
    if (bit == 0) return before[window];
    return before[window] + uint64_t(NKernels::PopCount(marks[window] & ((uint64_t(1) << bit) - 1)));
  }

  size_t mFrom = 0;
  size_t mBase = 0;                     // mFrom rounded down to a window
  size_t mIndexed = 0;                  // indexed up to here
  std::vector<uint64_t> mQuotes;        // a window's quotation marks from mFrom on
  std::vector<uint64_t> mWides;         // a window's units from U+0100 up from mFrom on
  std::vector<uint64_t> mQuotesBefore;  // quotation marks from mFrom to a window's start
  std::vector<uint64_t> mWidesBefore;
  bool mInCluster = false;
  size_t mClusterStart = 0;
  size_t mClusterLength = 0;
  bool mStarted = false;
  bool mFound = false;
  bool mEndsAtText = false;
  size_t mEnd = 0;
  size_t mEndCluster = 0;     // where the cluster of mEnd starts
  uint64_t mQuotesToEnd = 0;  // quotation marks from mFrom to mEnd
  uint64_t mWidesToEnd = 0;
};

}  // namespace NQuotedRuns

#endif  // TAVREL_TAVREL_QUOTEDRUNS_H_
