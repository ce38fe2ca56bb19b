// Where the split of a text passes from the record scanner to the matcher:
// the scanner keeps the searches before the first one that could come near
// the matcher's limits, and the matcher splits the text from there on.

#ifndef TAVREL_TAVREL_DIVISION_H_
#define TAVREL_TAVREL_DIVISION_H_

#include <Tavrel/Char.h>

#include <cstddef>
#include <functional>

#include "Tavrel/RecordScanner.h"
#include "Tavrel/Text.h"

namespace NDivision {

// Which split to run: the record scanner, handing over to the matcher where
// a search could be too much for it, or the matcher alone, the reference the
// scanner must equal.
enum class ZSplit { kScanner, kMatcher };

// A budget that the matcher, on 32-bit and 64-bit builds alike, meets with a
// wide margin for a text of `length` units split at `separator`: a search
// within it never raises a complexity or memory error.
NRecordScanner::ZBudget SafeBudget(size_t length, ZChar separator);

// Divides the split of a text, which may arrive a block at a time, between
// the record scanner and the matcher (SplitRest). Through kMatcher the
// matcher splits it all.
class ZDivision {
 public:
  ZDivision(ZChar separator, ZSplit split) : mSeparator(separator), mSplit(split) {}

  // Decides the searches of `window`: `length` units ending with LF, which
  // begin where the scanner's part reached so far, of a text at least `known`
  // units long that ends with them when `textEnds`. Reports the scanner's
  // matches to `onMatch(const NRecordScanner::ZMatch&)` and returns how many
  // units they cover, decided as in the whole text. Short of `length` a
  // search waits for more text, or, when it hands over, starts the matcher's
  // part; once it has handed over it is not called again.
  template <class OnMatch>
  size_t Decide(const ZChar* window, size_t length, size_t known, bool textEnds, OnMatch&& onMatch) {
    bool overBudget = false;
    const size_t decided = NRecordScanner::ScanDecided(window, length, mSeparator, Budget(known), textEnds,
                                                       &overBudget, onMatch);
    mHandsOver = decided < length && overBudget;
    return decided;
  }
  // True once the matcher must split the rest of the text.
  bool HandsOver() const { return mHandsOver; }

 private:
  // What a search may cost, in a text of `known` units or more.
  NRecordScanner::ZBudget Budget(size_t known) const;

  const ZChar mSeparator;
  const ZSplit mSplit;
  bool mHandsOver = false;
};

// The matcher's part of a split: `rest` (consumed) is the text from where
// the scanner handed over, `handOverAt` units into it, to its end.
// `matcherSplit(text, padding)` splits `text`, throwing what the matcher
// throws; `text`'s first `padding` units are not the text's. First `text` is
// the rest alone. Each of the matcher's searches does the same work wherever
// its split begins, but its limits grow with the length of what it splits:
// when it gives up on the rest, `text` is the rest behind `handOverAt` LFs,
// as long as the whole text, whose matches (each an empty field and its LF)
// come first. Throws what `matcherSplit` throws when the matcher gives up on
// that too.
void SplitRest(ZText* rest, size_t handOverAt,
               const std::function<void(ZText* text, size_t padding)>& matcherSplit);

}  // namespace NDivision

#endif  // TAVREL_TAVREL_DIVISION_H_
