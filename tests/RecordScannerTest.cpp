#include "Tavrel/RecordScanner.h"

#include <Tavrel/Tavrel.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "Tavrel/BlockLoader.h"
#include "Tavrel/Inspect.h"
#include "Tavrel/Load.h"
#include "Tavrel/Matcher.h"
#include "tests/LoadOutcome.h"
#include "tests/ScannerSplits.h"
#include "tests/SplitTexts.h"
#include "tests/TableFiles.h"
#include "tests/testing/MatcherProbe.h"
#include "tests/testing/Splits.h"

namespace {

using NBlockLoader::ZSplit;
using NRecordScanner::ZRefusal;
using NScannerSplits::kCostlyShapes;
using NScannerSplits::ZScanned;
using NScannerSplits::ZSearch;
using NSplitTexts::kSeparators;
using NSplitTexts::kTrickyTexts;
using NSplitTexts::Repeat;

// What a split gives: its tokens as the matcher stores them (each cut at its
// first NUL), or that the matcher failed.
struct Split {
  std::vector<ZText> tokens;
  bool failed = false;
  bool operator==(const Split& other) const { return tokens == other.tokens && failed == other.failed; }
};

void PrintTo(const Split& split, std::ostream* out) {
  *out << (split.failed ? "failed " : "") << testing::PrintToString(split.tokens);
}

Split MatcherSplit(ZText text, ZChar separator) {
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

// The scanner's split of `text` (a final LF added as the matcher adds it),
// refused where the matcher's limit for the text refuses it.
Split ScannerSplit(ZText text, ZChar separator) {
  if (!text.empty() && text.back() != '\n') text.push_back('\n');
  ZScanned scanned(separator, NMatcher::StackLayout());
  NScannerSplits::Scan(text, {}, &scanned);
  Split split;
  split.failed = scanned.scanner.Refusal(NMatcher::StateLimit(text.size(), separator)) != ZRefusal::kNone;
  if (split.failed) return split;
  for (const ZSearch& search : scanned.searches) {
    split.tokens.push_back(text.substr(search.begin, search.end - search.begin).c_str());
    split.tokens.push_back(ZText(1, text[search.end]));
  }
  return split;
}

// Short texts of every shape, and random ones, where every unit the
// matcher's choices turn on is common.
std::vector<ZText> SmallTexts(ZChar separator) {
  std::vector<ZText> texts(std::begin(kTrickyTexts), std::end(kTrickyTexts));
  for (const auto& shape : kCostlyShapes) {
    for (size_t k : {1, 2, 5}) texts.push_back(shape.text(k));
  }
  std::mt19937 random(separator);
  for (int i = 0; i < 400; ++i)
    texts.push_back(NScannerSplits::RandomText(&random, random() % 48, separator));
  return texts;
}

TEST(RecordScannerTest, SplitsAsTheMatcherDoesAtEverySeparator) {
  for (ZChar separator : kSeparators) {
    for (const ZText& text : SmallTexts(separator)) {
      EXPECT_EQ(ScannerSplit(text, separator), MatcherSplit(text, separator))
          << testing::PrintToString(text) << " at " << int(separator);
    }
  }
}

// Each search visits as many states as the matcher's own count says, in
// short texts and in the costly shapes at sizes where starts walk far (some
// too far for the matcher, which gives up on them as the scanner refuses
// them).
TEST(RecordScannerTest, CountsTheStatesOfEverySearchAsTheMatcherDoes) {
  for (ZChar separator : kSeparators) {
    std::vector<ZText> texts = SmallTexts(separator);
    for (const auto& shape : kCostlyShapes) texts.push_back(shape.text(300));
    for (const ZText& text : texts) {
      const NMatcherProbe::ZSplit matcher = NMatcherProbe::Split(text, separator);
      ZScanned scanned(separator, NMatcher::StackLayout());
      NScannerSplits::Scan(text, {}, &scanned);
      // Where the matcher gives up, the searches it completed before.
      std::vector<ZSearch> searches = scanned.searches;
      if (matcher.refusal != ZRefusal::kNone)
        searches.resize(std::min(searches.size(), matcher.searches.size()));
      EXPECT_EQ(searches, NScannerSplits::Searches(matcher))
          << testing::PrintToString(text) << " at " << int(separator);
      EXPECT_EQ(scanned.scanner.Refusal(matcher.stateLimit), matcher.refusal) << testing::PrintToString(text);
    }
  }
}

// Fed in parts as Load feeds it, cut after any LF, the scanner decides every
// search as in the whole text: the same matches and counts, whether a quoted
// run waits for the next part or a search is cut in the middle.
TEST(RecordScannerTest, DecidesEverySearchInPartsAsInTheWholeText) {
  std::vector<ZText> texts(std::begin(kTrickyTexts), std::end(kTrickyTexts));
  for (const auto& shape : kCostlyShapes) {
    for (size_t k : {1, 3, 40}) texts.push_back(shape.text(k));
  }
  std::mt19937 random(7);
  for (int i = 0; i < 100; ++i) texts.push_back(NScannerSplits::RandomText(&random, 80, ';'));
  for (const ZText& text : texts) {
    ZScanned whole(';', NMatcher::StackLayout());
    NScannerSplits::Scan(text, {}, &whole);
    std::vector<size_t> lineEnds;
    for (size_t at = 0; at < text.size(); ++at) {
      if (text[at] == '\n') lineEnds.push_back(at + 1);
    }
    // Each LF alone, every LF, and every third.
    std::vector<std::vector<size_t>> cutsList;
    for (size_t lineEnd : lineEnds) cutsList.push_back({lineEnd});
    cutsList.push_back(lineEnds);
    std::vector<size_t> third;
    for (size_t i = 0; i < lineEnds.size(); i += 3) third.push_back(lineEnds[i]);
    cutsList.push_back(third);
    for (const std::vector<size_t>& cuts : cutsList) {
      ZScanned parts(';', NMatcher::StackLayout());
      NScannerSplits::Scan(text, cuts, &parts);
      EXPECT_EQ(parts.searches, whole.searches)
          << testing::PrintToString(text) << ", " << cuts.size() << " cuts";
      for (uint64_t limit : {uint64_t(1), uint64_t(100), uint64_t(10000)}) {
        EXPECT_EQ(parts.scanner.Refusal(limit), whole.scanner.Refusal(limit)) << testing::PrintToString(text);
      }
    }
  }
}

// The matcher checks its count only where a state fails: under a limit of
// exactly the count the scanner finds there it completes the split, one
// below it gives up.
TEST(RecordScannerTest, RefusesExactlyAtTheStatesTheMatcherCountsWhereItFails) {
  for (ZChar separator : {ZChar(';'), ZChar('|')}) {
    std::vector<ZText> texts = SmallTexts(separator);
    for (const auto& shape : kCostlyShapes) texts.push_back(shape.text(60));
    for (const ZText& text : texts) {
      ZScanned scanned(separator, NMatcher::StackLayout());
      NScannerSplits::Scan(text, {}, &scanned);
      const uint64_t least = NScannerSplits::LeastLimitPassed(scanned.scanner);
      // The probe takes 0 for the matcher's own limit.
      if (least < 2) continue;
      EXPECT_EQ(NMatcherProbe::Split(text, separator, least).refusal, ZRefusal::kNone)
          << testing::PrintToString(text) << " under " << least;
      EXPECT_EQ(NMatcherProbe::Split(text, separator, least - 1).refusal, ZRefusal::kComplexity)
          << testing::PrintToString(text) << " under " << least - 1;
    }
  }
}

// The limit grows with the text's length as the matcher's own does: past
// 10,000 units N² is capped, past some 110,000 S²·N takes over, and on a
// 32-bit build N² overflows from 46,341 units on, which caps it all.
TEST(RecordScannerTest, StateLimitIsTheMatchersOwn) {
  for (ZChar separator : {ZChar(';'), ZChar('|')}) {
    for (size_t length : {1, 2, 316, 317, 9999, 10000, 46340, 46341, 111110, 111112, 2400000}) {
      const ZText text = ZText(length - 1, 'a') + TAVREL_TEXT("\n");
      EXPECT_EQ(NMatcher::StateLimit(length, separator), NMatcherProbe::Split(text, separator, 0).stateLimit)
          << length << " at " << int(separator);
    }
  }
}

// What LoadText does with `text` through `split`.
NLoadOutcome::Loaded LoadThrough(ZSplit split, ZText text, ZChar separator) {
  return NLoadOutcome::LoadInto(
      [&](ZCSVTable* table) { return NTesting::LoadText(&text, separator, split, table); });
}

// Load succeeds and fails exactly where the matcher does, logging the same
// error, around the matcher's limits: its complexity limit, and the blocks
// of its stack, whose records are larger on 64-bit builds.
TEST(RecordScannerTest, LoadFailsExactlyWhereTheMatcherGivesUp) {
  if (NLoad::kSplit == ZSplit::kMatcher) GTEST_SKIP() << "runs through both splits itself";
  struct Case {
    const char* name;
    std::function<ZText(size_t)> text;
    size_t lastToPass;    // the matcher gives up from the next size on
    bool anyPointerSize;  // else the limit holds for 64-bit builds, whose backtracking records are larger
  };
  const ZText json = TAVREL_TEXT(
      "{\"\"id\"\": 12345, \"\"name\"\": \"\"caf\xE9\"\", \"\"tags\"\": [\"\"a\"\", \"\"b;c\"\"], \"\"n\"\": "
      "null}, ");
  const Case cases[] = {
      {"quotation mark then k x a\"\" never closed",
       [](size_t k) { return TAVREL_TEXT("\"") + Repeat(TAVREL_TEXT("a\"\""), k); }, 3427, true},
      {"k x a then a stray quotation mark",
       [](size_t k) { return Repeat(TAVREL_TEXT("a"), k) + TAVREL_TEXT("\""); }, 14133, true},
      {"a record, then a quotation mark and k x a\"\" never closed",
       [](size_t k) { return TAVREL_TEXT("id;name\n1;\"") + Repeat(TAVREL_TEXT("a\"\""), k); }, 3427, true},
      {"a quoted cell of k JSON objects (about 19.5 Mi units at the limit)",
       [&](size_t k) { return TAVREL_TEXT("id;json\n1;\"") + Repeat(json, k) + TAVREL_TEXT("\""); }, 262147,
       false},
  };
  for (const Case& c : cases) {
    for (size_t k : {c.lastToPass, c.lastToPass + 1}) {
      const ZText text = c.text(k);
      const NLoadOutcome::Loaded scanned = LoadThrough(ZSplit::kScanner, text, ';');
      if (c.anyPointerSize || sizeof(void*) == 8) {
        EXPECT_EQ(scanned.loaded, k == c.lastToPass) << c.name << ", k = " << k;
        EXPECT_EQ(scanned.logged.size(), k == c.lastToPass ? 0u : 1u) << c.name << ", k = " << k;
      }
      EXPECT_TRUE(scanned == LoadThrough(ZSplit::kMatcher, text, ';')) << c.name << ", k = " << k;
    }
  }
}

// The fields TraceSplit reports as tokens (each field cut at its first NUL,
// then its terminator); failed when it reports failure.
Split TracedSplit(ZText text, ZChar separator) {
  if (!text.empty() && text.back() != '\n') text.push_back('\n');
  Split traced;
  traced.failed = !NInspect::TraceSplit(text, separator, [&](const NInspect::ZFieldSpan& span) {
    EXPECT_EQ(span.quoted, span.end > span.begin && text[span.begin] == '"');
    traced.tokens.push_back(text.substr(span.begin, span.end - span.begin).c_str());
    traced.tokens.push_back(ZText(1, text[span.end]));
  });
  return traced;
}

// TraceSplit places exactly the matcher's fields, and where the matcher
// gives up, none.
TEST(RecordScannerTest, TraceSplitReportsTheMatchersFieldsWithTheirPlaces) {
  if (NLoad::kSplit == ZSplit::kMatcher) GTEST_SKIP() << "the trace does not depend on the split Load runs";
  const auto expectTheMatchersFields = [](const ZText& text, ZChar separator) {
    const Split matcher = MatcherSplit(text, separator);
    const Split traced = TracedSplit(text, separator);
    EXPECT_EQ(traced.failed, matcher.failed) << testing::PrintToString(text) << " at " << int(separator);
    if (matcher.failed) {
      EXPECT_TRUE(traced.tokens.empty()) << testing::PrintToString(text) << " at " << int(separator);
    } else {
      EXPECT_EQ(traced, matcher) << testing::PrintToString(text) << " at " << int(separator);
    }
  };
  for (const ZText& text : kTrickyTexts) {
    for (ZChar separator : kSeparators) expectTheMatchersFields(text, separator);
  }
  const ZText record = TAVREL_TEXT("id;name\n");
  const ZText strayQuoteRun = record + Repeat(TAVREL_TEXT("a"), 300) + TAVREL_TEXT("\"\nx;\"y\"\n");
  const ZText neverClosed = record + TAVREL_TEXT("1;\"") + Repeat(TAVREL_TEXT("a\"\""), 3428);
  expectTheMatchersFields(strayQuoteRun, ';');
  expectTheMatchersFields(neverClosed, ';');
  EXPECT_FALSE(TracedSplit(strayQuoteRun, ';').failed);
  EXPECT_TRUE(TracedSplit(neverClosed, ';').failed);
}

}  // namespace
