// The loop over a text that arrives a block at a time, split as the whole
// text would be: the record scanner decides each block's searches, a consumer
// takes their matches, and the text they cover is let go; at the end the text
// is refused where the matcher would give up on it. Load walks the matches
// into a table; the tools' interface counts the text they lose.

#ifndef TAVREL_TAVREL_BLOCKDRIVER_H_
#define TAVREL_TAVREL_BLOCKDRIVER_H_

#include <Tavrel/Char.h>

#include <cstddef>

#include "Tavrel/Characters.h"
#include "Tavrel/Matcher.h"
#include "Tavrel/RecordScanner.h"
#include "platform/Kernels/UnitSearch.h"

namespace NBlockDriver {

// Decoded text is split as it comes, a block small enough to stay in the
// processor's caches at a time: the units the decoding gathers before it
// hands a block on.
const size_t kBlockUnits = 1 << 16;

// Runs the record scanner over a text that arrives a block at a time and
// hands the matches of the searches it decides to a `Consumer`, which has
//
//   template <class Scan>
//   size_t Decided(ZChar* units, bool holdsNul, Scan&& scan);
//
// Decided calls `scan(onMatch)` once, which calls `onMatch(match)` with each
// decided NRecordScanner::ZMatch of `units` (its positions index `units`) and
// returns the units the matches cover, which Decided returns. `holdsNul`:
// whether the units the scan looks at, decided or not, hold a NUL unit.
// The consumer keeps what it needs per block in locals of its own, which
// the loop over the matches can keep in registers.
template <class Consumer>
class ZBlockDriver {
 public:
  ZBlockDriver(ZChar separator, Consumer* consumer)
      : mSeparator(separator), mpConsumer(consumer), mScanner(separator, NMatcher::StackLayout()) {}
  ZBlockDriver(const ZBlockDriver&) = delete;
  ZBlockDriver& operator=(const ZBlockDriver&) = delete;

  // `text` holds what the last call left, then new text: takes the lines
  // whose searches are decided, erasing them from its front.
  void Take(ZText* text) {
    // Once the matcher would give up, only the text's length counts.
    if (mScanner.Stopped()) {
      mTaken += text->size();
      text->clear();
      return;
    }
    // Only new text can end a line that decides more.
    const size_t searched = mSearched;
    mSearched = text->size();
    for (size_t at = text->size(); at > searched; --at) {
      if ((*text)[at - 1] == NCharacters::kLineFeed) return TakeDecided(text, at, false);
    }
  }

  // `text` holds the rest of the text: ends its last line with LF, as the
  // split wants it. Returns false where there is no text at all.
  bool EndText(ZText* text) const {
    if (!text->empty() && text->back() != NCharacters::kLineFeed) text->push_back(NCharacters::kLineFeed);
    return mTaken > 0 || !text->empty();
  }

  // `text` holds the rest of the text (consumed): takes it all. Returns false
  // where there is no text, and where the matcher would give up on the text,
  // which Refusal then tells.
  bool Finish(ZText* text) {
    if (!EndText(text)) return false;
    if (!mScanner.Stopped()) TakeDecided(text, text->size(), true);
    mRefusal = mScanner.Refusal(NMatcher::StateLimit(mTaken + text->size(), mSeparator));
    ZText().swap(*text);
    return mRefusal == NRecordScanner::ZRefusal::kNone;
  }

  // Why Finish refused the text; kNone before, and where it did not.
  NRecordScanner::ZRefusal Refusal() const { return mRefusal; }

  // Whether the text taken so far held a NUL unit.
  bool HeldNul() const { return mLastNul > 0; }

 private:
  // Decides the searches of (*text)[0, length), hands their matches to the
  // consumer, and erases what they cover.
  void TakeDecided(ZText* text, size_t length, bool textEnds) {
    ZChar* const units = &(*text)[0];
    // Only UTF-16 text can hold a NUL; each unit is looked at once.
    for (size_t from = mNulSought - mTaken; from < length;) {
      const size_t nul = NKernels::FindAny(units, from, length, 0, 0, 0);
      if (nul < length) mLastNul = mTaken + nul + 1;
      from = nul + 1;
    }
    mNulSought = mTaken + length;
    NRecordScanner::ZScanner* const scanner = &mScanner;
    const size_t taken = mTaken;
    const size_t decided = mpConsumer->Decided(units, mLastNul > mTaken, [&](auto&& onMatch) {
      return scanner->Scan(units, taken, length, textEnds, onMatch);
    });
    text->erase(0, decided);
    mTaken += decided;
    mSearched = text->size();
  }

  const ZChar mSeparator;
  Consumer* const mpConsumer;
  NRecordScanner::ZScanner mScanner;
  NRecordScanner::ZRefusal mRefusal = NRecordScanner::ZRefusal::kNone;
  size_t mTaken = 0;      // units of the text erased from the front so far
  size_t mSearched = 0;   // units of the text at hand searched for a line end
  size_t mNulSought = 0;  // the text searched for NUL up to here
  size_t mLastNul = 0;    // one past the last NUL found, 0 before any
};

}  // namespace NBlockDriver

#endif  // TAVREL_TAVREL_BLOCKDRIVER_H_
