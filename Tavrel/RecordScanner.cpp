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
  return ScanDecided(text, length, separator, budget, true, &overBudget, [](const ZMatch&) {});
}

}  // namespace NRecordScanner
