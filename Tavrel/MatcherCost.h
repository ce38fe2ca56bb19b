// What Boost.Regex's matcher spends on the searches of the record pattern,
// counted without running it: the states it visits, which it checks against
// its complexity limit each time a state fails, and the backtracking records
// it keeps, in blocks of which one search may add only so many.
//
// A search tries one start position after another. From a unit that is not a
// quotation mark the unquoted alternative takes the run up to the separator,
// a quotation mark or LF and, where a quotation mark ends it, gives the run
// back one unit at a time before the search moves on. From a quotation mark
// the quoted alternative repeats over single units and pairs of quotation
// marks to the end of its run, then tries the closing quotation mark and its
// terminator, and backtracks through every choice it kept on the way. Units
// from U+0100 up keep more choices: the matcher's maps of which alternative
// can start with a unit cover single bytes only, and say yes to the rest.
// The counts below follow Boost 1.81's non-recursive matcher on this pattern
// state by state; the tests hold them to the matcher's own.

#ifndef TAVREL_TAVREL_MATCHERCOST_H_
#define TAVREL_TAVREL_MATCHERCOST_H_

#include <Tavrel/Char.h>

#include <cstddef>
#include <cstdint>

#include "Tavrel/Characters.h"

namespace NMatcherCost {

// Sizes, in bytes, of what the matcher keeps on its backtracking stack on the
// target the library is built for, and its blocks.
struct ZStackLayout {
  size_t blockSize;      // each block of the stack
  uint64_t addedBlocks;  // blocks a search may add to its first
  size_t marker;         // the first block's end marker; each start's stopper
  size_t blockLink;      // the link at the top of each added block
  size_t paren;          // a group's earlier bounds
  size_t choice;         // an alternative not taken, with its position
  size_t repeat;         // a repeat's counter
};

// Whether a unit is one the matcher's maps cannot rule out of any alternative.
inline bool IsWide(ZChar unit) { return unit >= 0x100; }

// The states of a start that matches an unquoted field, failing nowhere.
const uint64_t kUnquotedMatchStates = 10;

// The states a start at a quotation mark counts up to where its repeat fails
// at the closing quotation mark of its run of `units` units, `quotes` of them
// quotation marks (pairs): seven a unit, six a pair, and eight more.
inline uint64_t ClosingCheck(uint64_t units, uint64_t quotes) {
  return 8 + 7 * (units - quotes) + 3 * quotes;
}
// The states after that check, where the closing quotation mark's terminator
// follows it: the match.
const uint64_t kClosingMatchStates = 6;

// The failed starts of a search from each unit of a run of `run` units that
// ends at a quotation mark (unquoted: no separator, quotation mark or LF in
// it), `wides` of them from U+0100 up, at `wideOffsets` (each wide unit's
// offset in the run plus one, summed): the states they visit, and the states
// counted at the last failing state among them.
struct ZUnquotedRun {
  uint64_t states;
  uint64_t checked;
};
inline ZUnquotedRun UnquotedRun(uint64_t run, uint64_t wides, uint64_t wideOffsets, bool lastIsWide) {
  // Each start: 8 states to the failing terminator, a step back for each unit
  // of the rest of the run, 4 more at every wide unit, where the terminator is
  // tried again, and 1 where the start is wide itself (the quoted alternative
  // tried last). The last start's last check is its end unless it is narrow,
  // where the step back over it follows.
  const uint64_t states = 8 * run + run * (run + 1) / 2 + 4 * wideOffsets + wides;
  return ZUnquotedRun{states, states - (lastIsWide ? 0 : 1)};
}

// What one start at a quotation mark holds: its run, from the unit after the
// quotation mark to `end`, the first quotation mark not followed by another
// that the repeat reaches (or the text's end), and what is in between.
struct ZQuotedRun {
  uint64_t units;    // units between the quotation mark and `end`
  uint64_t quotes;   // quotation marks among them: pairs, so an even count
  uint64_t wides;    // units from U+0100 up among them
  bool firstIsPair;  // the first unit starts a pair
  bool firstIsWide;  // the first unit is from U+0100 up
  bool endsAtText;   // no such quotation mark before the text's end
  bool terminated;   // the unit after `end` is the separator or LF
};

// How such a start goes: whether it matches, the states counted at its first
// failing state (the run's end), where it fails, and its states in all (for a
// match: at its end).
struct ZQuotedStart {
  bool matches;
  uint64_t firstCheck;
  uint64_t states;
};

// The start at a quotation mark whose run is `run`. A run without units (a
// quotation mark after it, then no other) fails at once.
inline ZQuotedStart QuotedStart(const ZQuotedRun& run) {
  if (run.units == 0) return ZQuotedStart{false, 8, 8};
  // The repeat's walk; backtracking revisits each pair's closing quotation
  // mark (4 states) but the first's, and each choice kept at a wide unit (1;
  // the first keeps one, the rest two).
  const uint64_t walkCheck = ClosingCheck(run.units, run.quotes);
  const uint64_t laterPairs = run.quotes / 2 - (run.firstIsPair ? 1 : 0);
  const uint64_t backtrack = 4 * laterPairs + 2 * run.wides - (run.firstIsWide ? 1 : 0);
  // At the text's end the repeat itself fails. Otherwise it keeps the closing
  // quotation mark as a choice, fails on a pair, and takes the choice back
  // for the closing mark and group 2.
  if (run.endsAtText) return ZQuotedStart{false, walkCheck - 3, walkCheck - 3 + backtrack};
  if (run.terminated) return ZQuotedStart{true, walkCheck, walkCheck + kClosingMatchStates};
  return ZQuotedStart{false, walkCheck, walkCheck + 4 + backtrack};
}

// The stack's bytes, its first block's end marker included, at the end of
// the run `run` of a start at a quotation mark, and when it tries the closing
// quotation mark's terminator (0 where it does not).
struct ZQuotedStack {
  uint64_t walkBytes;
  uint64_t closeBytes;
};
inline ZQuotedStack QuotedStack(const ZQuotedRun& run, const ZStackLayout& stack) {
  // The first block holds its end marker, the start's stopper and group 1.
  const uint64_t base = 2 * stack.marker + stack.paren;
  if (run.units == 0) return ZQuotedStack{base + stack.repeat, 0};
  // The first repetition keeps no choice, but every later pair keeps one, and
  // a wide unit two (the first, one); a counter follows each repetition that
  // kept a choice, and the first.
  const uint64_t laterPairs = run.quotes / 2 - (run.firstIsPair ? 1 : 0);
  const uint64_t choices = laterPairs + 2 * run.wides - (run.firstIsWide ? 1 : 0);
  const uint64_t repeats = 1 + laterPairs + run.wides;
  const uint64_t walkBytes = base + repeats * stack.repeat + choices * stack.choice;
  if (run.endsAtText) return ZQuotedStack{walkBytes, 0};
  // The closing quotation mark's choice, given back for group 2.
  return ZQuotedStack{walkBytes + stack.choice, walkBytes + stack.paren};
}

// The matcher's stack as it grows during one start: a new block whenever a
// record does not fit in what is left of the last.
class ZStack {
 public:
  explicit ZStack(const ZStackLayout& layout)
      : mLayout(layout), mRoom(layout.blockSize - 2 * layout.marker - layout.paren) {}

  void Push(size_t bytes) {
    mRoomBefore = mRoom;
    mBlocksBefore = mBlocks;
    if (bytes > mRoom) {
      ++mBlocks;
      mRoom = mLayout.blockSize - mLayout.blockLink;
    }
    mRoom -= bytes;
  }
  // Takes back the last record pushed.
  void PopLast() {
    mRoom = mRoomBefore;
    mBlocks = mBlocksBefore;
  }
  uint64_t AddedBlocks() const { return mBlocks; }

 private:
  const ZStackLayout& mLayout;
  size_t mRoom;
  uint64_t mBlocks = 0;
  size_t mRoomBefore = 0;
  uint64_t mBlocksBefore = 0;
};

// The largest record the stack holds.
inline uint64_t LargestRecord(const ZStackLayout& stack) {
  uint64_t largest = stack.paren > stack.choice ? stack.paren : stack.choice;
  return stack.repeat > largest ? stack.repeat : largest;
}

// Whether a stack of `bytes` (the first block's end marker included) certainly
// fits in the blocks a search may use (kFits), certainly does not (kOverflows),
// or depends on how the records fall into blocks (kDepends): the matcher
// starts a new block when a record does not fit, so a block may end with
// fewer than its bytes, never fewer than a record's.
enum class ZFit { kFits, kOverflows, kDepends };
inline ZFit Fit(uint64_t bytes, const ZStackLayout& stack) {
  const uint64_t addedRoom = stack.blockSize - stack.blockLink;
  const uint64_t largest = LargestRecord(stack);
  if (bytes <= stack.blockSize - largest + stack.addedBlocks * (addedRoom - largest)) return ZFit::kFits;
  if (bytes > stack.blockSize + stack.addedBlocks * addedRoom) return ZFit::kOverflows;
  return ZFit::kDepends;
}

// The most units a start's run may hold for its stack to fit, whatever they
// are: a wide unit keeps the most, two choices and a counter.
inline uint64_t UnitsThatFit(const ZStackLayout& stack) {
  const uint64_t addedRoom = stack.blockSize - stack.blockLink;
  const uint64_t largest = LargestRecord(stack);
  const uint64_t room = stack.blockSize - largest + stack.addedBlocks * (addedRoom - largest);
  // The first block's records, the first counter, the closing quotation
  // mark's choice and group 2, before the units.
  const uint64_t fixed = 2 * stack.marker + 2 * stack.paren + stack.repeat + stack.choice;
  return room < fixed ? 0 : (room - fixed) / (stack.repeat + 2 * stack.choice);
}

// The blocks the stack of the start at text[quote], a quotation mark whose run
// ends at `end`, adds: at the run's end (`*walkBlocks`) and when the closing
// quotation mark's terminator is tried (`*closeBlocks`, where `closes`).
// Pushes the start's records one by one: for runs whose bytes leave the
// answer to how they fall into blocks.
inline void StackBlocks(const ZChar* text, size_t quote, size_t end, bool closes, const ZStackLayout& layout,
                        uint64_t* walkBlocks, uint64_t* closeBlocks) {
  using NCharacters::kQuote;
  ZStack stack(layout);
  bool first = true;
  bool keptChoice = false;
  for (size_t at = quote + 1; at < end;) {
    if (first || keptChoice) stack.Push(layout.repeat);
    const bool pair = text[at] == kQuote;
    const bool wide = IsWide(text[at]);
    if (!first && (pair || wide)) stack.Push(layout.choice);
    if (wide) stack.Push(layout.choice);
    keptChoice = wide || (pair && !first);
    first = false;
    at += pair ? 2 : 1;
  }
  // The repeat once more at the end: a counter, and the closing quotation mark
  // kept as a choice.
  if (keptChoice) stack.Push(layout.repeat);
  if (closes) stack.Push(layout.choice);
  *walkBlocks = stack.AddedBlocks();
  if (!closes) return;
  stack.PopLast();
  stack.Push(layout.paren);
  *closeBlocks = stack.AddedBlocks();
}

}  // namespace NMatcherCost

#endif  // TAVREL_TAVREL_MATCHERCOST_H_
