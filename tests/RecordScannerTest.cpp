#include "Tavrel/RecordScanner.h"

#include <Tavrel/Tavrel.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Tavrel/Division.h"
#include "Tavrel/Inspect.h"
#include "Tavrel/Load.h"
#include "Tavrel/Matcher.h"
#include "tests/LoadOutcome.h"
#include "tests/SplitTexts.h"
#include "tests/TableFiles.h"
#include "tests/testing/Splits.h"

namespace {

using NDivision::ZSplit;
using NRecordScanner::ZBudget;
using NRecordScanner::ZMatch;
using NSplitTexts::Repeat;
using NSplitTexts::kSeparators;
using NSplitTexts::kTrickyTexts;
using NTableFiles::Text;

const ZBudget kUnlimited = {~uint64_t(0), ~uint64_t(0)};

// What a split gives: its tokens as the matcher stores them (each cut at its
// first NUL), or that the matcher failed.
struct Split {
  std::vector<Text> tokens;
  bool failed = false;
  bool operator==(const Split& other) const { return tokens == other.tokens && failed == other.failed; }
};

Split MatcherSplit(Text text, ZChar separator) {
  Split split;
  NMatcher::ZTokenList tokens;
  try {
    NMatcher::SplitRecords(&text, separator, &tokens);
  } catch (const std::runtime_error&) {
    split.failed = true;
  }
  for (const ZChar* token : tokens) split.tokens.push_back(token);
  return split;
}

// The scanner's split of `text` (a final LF added as the matcher adds it)
// under `budget`; true when it kept the whole text.
bool ScannerSplit(Text text, ZChar separator, const ZBudget& budget, Split* split) {
  if (!text.empty() && text.back() != '\n') text.push_back('\n');
  const auto keep = [&](const ZMatch& match) {
    const Text field = text.substr(match.begin, match.end - match.begin);
    split->tokens.push_back(field.c_str());
    split->tokens.push_back(Text(1, text[match.end]));
    return true;
  };
  return NRecordScanner::Scan(text.data(), text.size(), separator, budget, keep) == text.size();
}

// The most a search of `text` costs, as the scanner counts it.
ZBudget CostOf(Text text, ZChar separator) {
  ZBudget cost = {0, 0};
  text.push_back('\n');
  NRecordScanner::Scan(text.data(), text.size(), separator, kUnlimited, [&](const ZMatch& match) {
    cost.steps = std::max(cost.steps, match.steps);
    cost.depth = std::max(cost.depth, match.depth);
    return true;
  });
  return cost;
}

TEST(RecordScannerTest, SplitsAsTheMatcherDoesAtEverySeparator) {
  for (const Text& text : kTrickyTexts) {
    for (ZChar separator : kSeparators) {
      Split scanned;
      EXPECT_TRUE(ScannerSplit(text, separator, kUnlimited, &scanned));
      EXPECT_EQ(scanned, MatcherSplit(text, separator))
          << testing::PrintToString(text) << " at " << int(separator);
    }
  }
}

// A match and the start of its search: {search, begin, end, quoted, steps, depth}.
typedef std::vector<uint64_t> Found;

// Records each match `onMatch` is given, with the start of its search.
struct FoundMatches {
  std::vector<Found> found;
  bool operator()(const ZMatch& match) {
    const uint64_t search = found.empty() ? 0 : found.back()[2] + 1;
    found.push_back({search, match.begin, match.end, match.quoted, match.steps, match.depth});
    return true;
  }
};

// Load decides a block's searches without the searches' bookkeeping where no
// quotation mark is near: it reports Scan's matches, cost included, and stops
// where Scan stops, under budgets that stop it anywhere, with stop units at
// every position of the two windows of 64 units it marks at once and of the
// shorter tail after them, which it searches (eight units at a time with
// SSE2, four in the portable kernels). On a window cut after any LF it
// reports the whole text's first matches, and stops short only where the
// whole text's search is over the budget, or at a quotation mark whose run
// more text decides.
TEST(RecordScannerTest, ScanDecidedReportsScansMatchesInAnyWindow) {
  std::vector<Text> texts = {
      TAVREL_TEXT("a;b;c\nd;e;f\n"),
      TAVREL_TEXT("x;\"y;\"\"z;\"\"w;\"\"v\n"),
      TAVREL_TEXT("ab\"cd;e\nx\"y\n\"\";x\n\"\";x\n\"\n"),
      TAVREL_TEXT("\"a\" ;b\n \"a\";b\n\"a\"b;c\n\"\"\"\";\"\n\"\n"),
      TAVREL_TEXT("a;\"b\nc\nd\";e\n\"f\n\ng\"\"\n\"\n"),
      Text(TAVREL_TEXT("a\0b;\"c\0\"\"d\";\0\n"), 14),
  };
  for (const Text stop : {TAVREL_TEXT(";"), TAVREL_TEXT("\n"), TAVREL_TEXT("\""), TAVREL_TEXT("\"\"")}) {
    for (size_t at = 0; at < 140; ++at) {
      texts.push_back(Repeat(TAVREL_TEXT("a"), at) + stop + Repeat(TAVREL_TEXT("b"), 140 - at) + TAVREL_TEXT(";\"c\"\n"));
    }
  }
  texts.push_back(Repeat(TAVREL_TEXT("a;\"b\"\n"), 20));
  texts.push_back(Repeat(TAVREL_TEXT("abcdefghijklmno;"), 3) + TAVREL_TEXT("\n"));
  const ZBudget budgets[] = {kUnlimited, {3, ~uint64_t(0)}, {12, ~uint64_t(0)}, {~uint64_t(0), 2}, {40, 6}};
  for (const Text& text : texts) {
    for (ZChar separator : kSeparators) {
      for (const ZBudget& budget : budgets) {
        FoundMatches scanned;
        const size_t scanStop = NRecordScanner::Scan(text.data(), text.size(), separator, budget, scanned);
        for (size_t end = 1; end <= text.size(); ++end) {
          if (text[end - 1] != '\n') continue;
          const bool textEnds = end == text.size();
          FoundMatches decided;
          bool overBudget = false;
          const size_t stopped =
              NRecordScanner::ScanDecided(text.data(), end, separator, budget, textEnds, &overBudget, decided);
          const std::string where =
              testing::PrintToString(text) + " at " + std::to_string(separator) + " up to " + std::to_string(end);
          ASSERT_LE(decided.found.size(), scanned.found.size()) << where;
          EXPECT_TRUE(std::equal(decided.found.begin(), decided.found.end(), scanned.found.begin())) << where;
          EXPECT_EQ(stopped, decided.found.empty() ? 0 : decided.found.back()[2] + 1) << where;
          if (textEnds || overBudget) {
            EXPECT_EQ(stopped, scanStop) << where;
            EXPECT_EQ(overBudget, scanStop < text.size()) << where;
          } else if (stopped < end) {
            EXPECT_NE(text.find('"', stopped), Text::npos) << where;
          }
        }
      }
    }
  }
}

// A budget of exactly what a search costs passes; one step or one unit of
// depth less hands the text over, with only the searches before it reported.
TEST(RecordScannerTest, HandsOverExactlyWhereASearchExceedsTheBudget) {
  struct Case {
    const char* name;
    Text text;
  };
  const Case cases[] = {
      {"unquoted run before a stray quotation mark", TAVREL_TEXT("x;") + Repeat(TAVREL_TEXT("a"), 300) + TAVREL_TEXT("\"b;c")},
      {"quotation mark never closed", TAVREL_TEXT("x;\"") + Repeat(TAVREL_TEXT("a\"\""), 200)},
      {"long quoted field", TAVREL_TEXT("x;\"") + Repeat(TAVREL_TEXT("ab\"\"c"), 500) + TAVREL_TEXT("\";y")},
      {"closed quoted field followed by text", TAVREL_TEXT("x;\"") + Repeat(TAVREL_TEXT("ab"), 500) + TAVREL_TEXT("\" y")},
  };
  for (const Case& c : cases) {
    const ZBudget cost = CostOf(c.text, ';');
    Split scanned;
    EXPECT_TRUE(ScannerSplit(c.text, ';', cost, &scanned)) << c.name;
    EXPECT_EQ(scanned, MatcherSplit(c.text, ';')) << c.name;

    const ZBudget fewerSteps = {cost.steps - 1, cost.depth};
    const ZBudget lessDepth = {cost.steps, cost.depth - 1};
    for (const ZBudget& budget : {cost, fewerSteps, lessDepth}) {
      Text text = c.text + TAVREL_TEXT("\n");
      const auto anyMatch = [](const ZMatch&) { return true; };
      EXPECT_EQ(NTesting::FirstSearchOverBudget(text.data(), text.size(), ';', budget),
                NRecordScanner::Scan(text.data(), text.size(), ';', budget, anyMatch))
          << c.name;
    }
    for (const ZBudget& budget : {fewerSteps, lessDepth}) {
      Split partial;
      EXPECT_FALSE(ScannerSplit(c.text, ';', budget, &partial)) << c.name;
      // The first search, "x" and ";", costs next to nothing.
      EXPECT_GE(partial.tokens.size(), 2u) << c.name;
      EXPECT_LT(partial.tokens.size(), scanned.tokens.size()) << c.name;
    }
  }
}

// Every start inside a run before a stray quotation mark scans to it, so the
// matcher's work, and the scanner's count of it, grows with the run's square.
TEST(RecordScannerTest, CountsEveryStartTheMatcherTries) {
  for (uint64_t run : {1u, 2u, 10u, 1000u}) {
    const ZBudget cost = CostOf(Repeat(TAVREL_TEXT("a"), run) + TAVREL_TEXT("\""), ';');
    // The run's starts, the quoted attempt that runs into the end, the final LF.
    EXPECT_EQ(cost.steps, run * (run + 1) / 2 + run + 4 + 1) << run;
    EXPECT_EQ(cost.depth, 2u) << run;
  }
}

// What LoadText does with `text` through `split`.
NLoadOutcome::Loaded LoadThrough(ZSplit split, Text text, ZChar separator) {
  return NLoadOutcome::LoadInto(
      [&](ZCSVTable* table) { return NTesting::LoadText(&text, separator, split, table); });
}

// Around the matcher's own limits the scanner hands over, so Load succeeds
// and fails exactly where the matcher does, logging the same error; after a
// first record the matcher splits only the rest, or all when it gives up.
TEST(RecordScannerTest, LoadFailsExactlyWhereTheMatcherGivesUp) {
  if (NLoad::kSplit == ZSplit::kMatcher) GTEST_SKIP() << "runs through both splits itself";
  struct Case {
    const char* name;
    std::function<Text(size_t)> text;
    size_t lastToPass;  // the matcher gives up from the next size on
    bool anyPointerSize;  // else the limit holds for 64-bit builds, whose backtracking records are larger
  };
  const Text json = TAVREL_TEXT("{\"\"id\"\": 12345, \"\"name\"\": \"\"caf\xE9\"\", \"\"tags\"\": [\"\"a\"\", \"\"b;c\"\"], \"\"n\"\": null}, ");
  const Case cases[] = {
      {"quotation mark then k x a\"\" never closed",
       [](size_t k) { return TAVREL_TEXT("\"") + Repeat(TAVREL_TEXT("a\"\""), k); }, 3427, true},
      {"k x a then a stray quotation mark", [](size_t k) { return Repeat(TAVREL_TEXT("a"), k) + TAVREL_TEXT("\""); },
       14133, true},
      {"a record, then a quotation mark and k x a\"\" never closed",
       [](size_t k) { return TAVREL_TEXT("id;name\n1;\"") + Repeat(TAVREL_TEXT("a\"\""), k); }, 3427, true},
      {"a quoted cell of k JSON objects (about 19.5 Mi units at the limit)",
       [&](size_t k) { return TAVREL_TEXT("id;json\n1;\"") + Repeat(json, k) + TAVREL_TEXT("\""); }, 262147,
       false},
  };
  for (const Case& c : cases) {
    for (size_t k : {c.lastToPass, c.lastToPass + 1}) {
      const Text text = c.text(k);
      const NLoadOutcome::Loaded scanned = LoadThrough(ZSplit::kScanner, text, ';');
      if (c.anyPointerSize || sizeof(void*) == 8) {
        EXPECT_EQ(scanned.loaded, k == c.lastToPass) << c.name << ", k = " << k;
        EXPECT_EQ(scanned.logged.size(), k == c.lastToPass ? 0u : 1u) << c.name << ", k = " << k;
      }
      EXPECT_TRUE(scanned == LoadThrough(ZSplit::kMatcher, text, ';')) << c.name << ", k = " << k;
    }
  }
}

// The safe budget is far from the matcher's limits: texts the scanner keeps
// are well inside them, and the sizes above, where the matcher gives up, are
// beyond the budget by a wide margin.
TEST(RecordScannerTest, SafeBudgetStaysFarFromTheMatchersLimits) {
  const Text neverClosed = TAVREL_TEXT("\"") + Repeat(TAVREL_TEXT("a\"\""), 3428);
  const Text strayQuote = Repeat(TAVREL_TEXT("a"), 14134) + TAVREL_TEXT("\"");
  for (const Text& text : {neverClosed, strayQuote}) {
    const ZBudget budget = NDivision::SafeBudget(text.size() + 1, ';');
    EXPECT_GT(CostOf(text, ';').steps, 4 * budget.steps) << text.size();
  }

  // A quoted field as long as the budget allows stays with the scanner, and
  // the matcher splits it alike.
  const ZBudget budget = NDivision::SafeBudget(2u << 20, ';');
  const uint64_t span = std::min(budget.depth, budget.steps - 2);  // an attempt costs its span and two
  const Text deep = TAVREL_TEXT("\"") + Repeat(TAVREL_TEXT("\"\""), (span - 2) / 2) + TAVREL_TEXT("\";x");
  Split scanned;
  EXPECT_TRUE(ScannerSplit(deep, ';', NDivision::SafeBudget(deep.size() + 1, ';'), &scanned));
  EXPECT_TRUE(scanned == MatcherSplit(deep, ';'));
}

// The fields TraceSplit reports as tokens (each field cut at its first NUL,
// then its terminator); failed when it reports failure.
Split TracedSplit(Text text, ZChar separator) {
  if (!text.empty() && text.back() != '\n') text.push_back('\n');
  Split traced;
  traced.failed = !NInspect::TraceSplit(text, separator, [&](const NInspect::ZFieldSpan& span) {
    EXPECT_EQ(span.quoted, span.end > span.begin && text[span.begin] == '"');
    traced.tokens.push_back(text.substr(span.begin, span.end - span.begin).c_str());
    traced.tokens.push_back(Text(1, text[span.end]));
  });
  return traced;
}

// TraceSplit places exactly the matcher's fields: where the scanner hands
// over, from the matcher's matches in the rest, and where the matcher gives
// up, none.
TEST(RecordScannerTest, TraceSplitReportsTheMatchersFieldsWithTheirPlaces) {
  if (NLoad::kSplit == ZSplit::kMatcher) GTEST_SKIP() << "the trace does not depend on the split Load runs";
  const auto expectTheMatchersFields = [](const Text& text, ZChar separator) {
    const Split matcher = MatcherSplit(text, separator);
    const Split traced = TracedSplit(text, separator);
    EXPECT_EQ(traced.failed, matcher.failed) << testing::PrintToString(text) << " at " << int(separator);
    if (matcher.failed) {
      EXPECT_TRUE(traced.tokens.empty()) << testing::PrintToString(text) << " at " << int(separator);
    } else {
      EXPECT_EQ(traced, matcher) << testing::PrintToString(text) << " at " << int(separator);
    }
  };
  for (const Text& text : kTrickyTexts) {
    for (ZChar separator : kSeparators) expectTheMatchersFields(text, separator);
  }
  // The scanner hands these over after their first record; the matcher splits
  // the rest of the first, and gives up on the second.
  const Text record = TAVREL_TEXT("id;name\n");
  const Text strayQuoteRun = record + Repeat(TAVREL_TEXT("a"), 300) + TAVREL_TEXT("\"\nx;\"y\"\n");
  const Text neverClosed = record + TAVREL_TEXT("1;\"") + Repeat(TAVREL_TEXT("a\"\""), 3428);
  for (const Text& text : {strayQuoteRun, neverClosed}) {
    const size_t handOverAt = NTesting::FirstSearchOverBudget(text.data(), text.size(), ';',
                                                              NDivision::SafeBudget(text.size(), ';'));
    EXPECT_GT(handOverAt, 0u);
    EXPECT_LT(handOverAt, text.size());
    expectTheMatchersFields(text, ';');
  }
  EXPECT_FALSE(TracedSplit(strayQuoteRun, ';').failed);
  EXPECT_TRUE(TracedSplit(neverClosed, ';').failed);
}

}  // namespace
