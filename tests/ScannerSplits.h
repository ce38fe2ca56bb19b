// The record scanner's split and the matcher's, side by side, and texts of
// the shapes that cost the matcher most, for the tests that hold the scanner
// to the matcher.

#ifndef TAVREL_TESTS_SCANNERSPLITS_H_
#define TAVREL_TESTS_SCANNERSPLITS_H_

#include <Tavrel/Tavrel.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "Tavrel/MatcherCost.h"
#include "Tavrel/RecordPattern.h"
#include "Tavrel/RecordScanner.h"
#include "tests/SplitTexts.h"
#include "tests/testing/MatcherProbe.h"

namespace NScannerSplits {

using NSplitTexts::Repeat;

// One search as the scanner reports it, or as the probe reads it from the
// matcher: the field's place and the states the search visits.
struct ZSearch {
  size_t begin;
  size_t end;
  uint64_t states;
  bool operator==(const ZSearch& other) const {
    return begin == other.begin && end == other.end && states == other.states;
  }
};

inline std::ostream& operator<<(std::ostream& out, const ZSearch& search) {
  return out << "[" << search.begin << ", " << search.end << ") in " << search.states << " states";
}

// The scanner's split of `text` (a final LF added where it lacks one), fed
// to it in parts that end after the LFs at `cuts` (ascending, none past the
// text) as Load feeds it blocks: each part what the last left and more.
struct ZScanned {
  std::vector<ZSearch> searches;
  NRecordScanner::ZScanner scanner;
  ZScanned(ZChar separator, const NMatcherCost::ZStackLayout& layout) : scanner(separator, layout) {}
};
inline void Scan(ZText text, const std::vector<size_t>& cuts, ZScanned* scanned) {
  if (!text.empty() && text.back() != NRecordPattern::kLineFeed) text.push_back(NRecordPattern::kLineFeed);
  size_t origin = 0;
  const auto keep = [&](const NRecordScanner::ZMatch& match) {
    scanned->searches.push_back(ZSearch{origin + match.begin, origin + match.end, match.states});
  };
  for (size_t cut : cuts) {
    if (cut <= origin || cut >= text.size()) continue;
    origin += scanned->scanner.Scan(text.data() + origin, origin, cut - origin, false, keep);
    if (scanned->scanner.Stopped()) return;
  }
  scanned->scanner.Scan(text.data() + origin, origin, text.size() - origin, true, keep);
}

// The searches the matcher completes, as the probe reads them.
inline std::vector<ZSearch> Searches(const NMatcherProbe::ZSplit& split) {
  std::vector<ZSearch> searches;
  for (const NMatcherProbe::ZSearch& search : split.searches) {
    searches.push_back(ZSearch{search.begin, search.end, search.states});
  }
  return searches;
}

// The most states `scanner` counts at a failing state: the least limit under
// which it does not refuse the text.
inline uint64_t LeastLimitPassed(const NRecordScanner::ZScanner& scanner) {
  uint64_t low = 0;
  uint64_t high = uint64_t(1) << 40;
  while (low < high) {
    const uint64_t middle = low + (high - low) / 2;
    if (scanner.Refusal(middle) == NRecordScanner::ZRefusal::kNone) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return low;
}

// The separator, wide units and quotation marks that the matcher's choices
// turn on, and other units: a text of them costs the matcher most.
inline ZText RandomText(std::mt19937* random, size_t length, ZChar separator) {
  const ZChar units[] = {'a', 'b',    separator, '\n',   '"',    '"', '"',
                         '"', 0x00FF, 0x0100,    0x4E00, 0xFFFF, ',', 0};
  ZText text;
  for (size_t i = 0; i < length; ++i) text.push_back(units[(*random)() % (sizeof units / sizeof units[0])]);
  return text;
}

// Texts of the shapes that make a backtracking matcher walk a run again from
// every start, `k` times over: the run of each, and the words and cells
// around it.
struct ZShape {
  const char* name;
  ZText (*text)(size_t k);
};
inline const ZShape kCostlyShapes[] = {
    {"records of a unit no field takes, a quotation mark and pairs never closed",
     [](size_t k) {
       return Repeat(TAVREL_TEXT("\x01\"") + Repeat(TAVREL_TEXT("a\"\""), k) + TAVREL_TEXT("\n"), 3);
     }},
    {"a quotation mark, then pairs between fields",
     [](size_t k) {
       return TAVREL_TEXT("a;\"") + Repeat(TAVREL_TEXT("b\"\"c;d"), k) + TAVREL_TEXT("\nx;\"y\"\n");
     }},
    {"an unquoted run before a stray quotation mark",
     [](size_t k) { return TAVREL_TEXT("x;") + Repeat(TAVREL_TEXT("a"), k) + TAVREL_TEXT("\"b;c\n"); }},
    {"a quotation mark never closed over lines",
     [](size_t k) { return TAVREL_TEXT("id;\"") + Repeat(TAVREL_TEXT("ab;c\n"), k); }},
    {"wide units in pairs never closed",
     [](size_t k) {
       return TAVREL_TEXT("\"") + Repeat(TAVREL_TEXT("\x4E00\"\"\xFFFF"), k) + TAVREL_TEXT(" \n");
     }},
    {"wide units before a stray quotation mark",
     [](size_t k) { return Repeat(TAVREL_TEXT("\x4E00z\x0100"), k) + TAVREL_TEXT("\";\n"); }},
    {"clusters of quotation marks of odd and even length",
     [](size_t k) { return Repeat(TAVREL_TEXT("\"\"\"a\"\"\"\"b"), k) + TAVREL_TEXT(";\n"); }},
    {"one long cluster of quotation marks",
     [](size_t k) { return Repeat(TAVREL_TEXT("\""), 3 * k) + TAVREL_TEXT("x\n"); }},
    {"quoted fields that close, then text after them",
     [](size_t k) { return Repeat(TAVREL_TEXT("\"a\"\"b\" ;\"c\"x\n"), k); }},
};

}  // namespace NScannerSplits

#endif  // TAVREL_TESTS_SCANNERSPLITS_H_
