#include "Tavrel/Division.h"

#include <stdexcept>

#include "Tavrel/Matcher.h"
#include "Tavrel/RecordPattern.h"

namespace NDivision {

namespace {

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

NRecordScanner::ZBudget SafeBudget(size_t length, ZChar separator) {
  const NMatcher::ZSearchLimits limits = NMatcher::SearchLimits(length, separator);
  return NRecordScanner::ZBudget{limits.states / (kStatesPerStep * kMargin),
                                 limits.memory / (kBytesPerQuotedUnit * kMargin)};
}

NRecordScanner::ZBudget ZDivision::Budget(size_t known) const {
  if (mSplit == ZSplit::kMatcher) return NRecordScanner::ZBudget{0, 0};
  return SafeBudget(known, mSeparator);
}

void SplitRest(ZText* rest, size_t handOverAt,
               const std::function<void(ZText* text, size_t padding)>& matcherSplit) {
  if (handOverAt > 0) {
    ZText alone = *rest;
    try {
      matcherSplit(&alone, 0);
      ZText().swap(*rest);
      return;
    } catch (const std::runtime_error&) {
    }
  }
  ZText whole;
  whole.reserve(handOverAt + rest->size());
  whole.assign(handOverAt, NRecordPattern::kLineFeed);
  whole += *rest;
  ZText().swap(*rest);
  matcherSplit(&whole, handOverAt);
}

}  // namespace NDivision
