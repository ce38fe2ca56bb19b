// The record scanner runs out of stack exactly where the matcher does. This
// program builds the matcher with room for two blocks beyond its first
// (BOOST_REGEX_MAX_BLOCKS, set for it alone), so that a few thousand units
// fill them: texts around the limit, of every kind of unit the stack holds
// records for, fail as the matcher fails, for want of stack or, where its
// count reaches its limit first, for complexity.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tests/ScannerSplits.h"
#include "tests/testing/MatcherProbe.h"

namespace {

using NRecordScanner::ZRefusal;
using NScannerSplits::Repeat;
using NScannerSplits::ZScanned;

static_assert(BOOST_REGEX_MAX_BLOCKS == 2, "the texts below are sized for two added blocks");

// `text` split whole and in parts cut after every LF: the scanner refuses
// it as the matcher does under `stateLimit` (0: the matcher's own), and
// counts each search the matcher completes as it does.
void ExpectTheMatchersOutcome(const ZText& text, uint64_t stateLimit = 0) {
  const NMatcherProbe::ZSplit matcher = NMatcherProbe::Split(text, ';', stateLimit);
  std::vector<size_t> lineEnds;
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\n') lineEnds.push_back(at + 1);
  }
  for (const std::vector<size_t>& cuts : {std::vector<size_t>{}, lineEnds}) {
    ZScanned scanned(';', NMatcherProbe::Layout());
    NScannerSplits::Scan(text, cuts, &scanned);
    EXPECT_EQ(scanned.scanner.Refusal(matcher.stateLimit), matcher.refusal)
        << testing::PrintToString(text) << " under " << matcher.stateLimit << ", " << cuts.size() << " cuts";
    const std::vector<NScannerSplits::ZSearch> completed = NScannerSplits::Searches(matcher);
    ASSERT_LE(completed.size(), scanned.searches.size()) << testing::PrintToString(text);
    EXPECT_TRUE(std::equal(completed.begin(), completed.end(), scanned.searches.begin()))
        << testing::PrintToString(text);
  }
}

// A quotation mark, then `k` times `unit`, never closed, or closed and
// followed by the separator, or by other text.
std::vector<ZText> Runs(const ZText& unit, size_t k) {
  const ZText run = TAVREL_TEXT("x;\"") + Repeat(unit, k);
  return {run + TAVREL_TEXT("\n"), run + TAVREL_TEXT("\";y\n"), run + TAVREL_TEXT("\"z\n")};
}

// Runs of each kind of unit, around the lengths where they fill two blocks:
// the matcher keeps records for pairs of quotation marks and units from
// U+0100 up, and none for other units but after those.
TEST(StackLimitTest, RunsOfEveryKindFailWhereTheMatchersDo) {
  const ZText units[] = {TAVREL_TEXT("\"\""), TAVREL_TEXT("\x4E00"), TAVREL_TEXT("a\"\""),
                         TAVREL_TEXT("\x0100\"\"b"), TAVREL_TEXT("ab;\n\"\"cd\x3042")};
  for (const ZText& unit : units) {
    // The smallest k whose never-closed run runs out of stack.
    size_t fits = 1;
    size_t fails = 4000;
    while (fails - fits > 1) {
      const size_t k = (fits + fails) / 2;
      if (NMatcherProbe::Split(Runs(unit, k)[0], ';').refusal == ZRefusal::kStack) {
        fails = k;
      } else {
        fits = k;
      }
    }
    for (size_t k = fits > 3 ? fits - 3 : 1; k <= fails + 3; ++k) {
      for (const ZText& text : Runs(unit, k)) ExpectTheMatchersOutcome(text);
    }
  }
}

// Starts that end their runs alike, where the first fits and later ones keep
// fewer records, and clusters whose starts end their runs two ways.
TEST(StackLimitTest, LaterStartsOfARunFailWhereTheMatchersDo) {
  for (size_t k = 150; k < 260; k += 7) {
    ExpectTheMatchersOutcome(TAVREL_TEXT("\"") + Repeat(TAVREL_TEXT("\"\"a"), k) + TAVREL_TEXT("\"b\n"));
    ExpectTheMatchersOutcome(Repeat(TAVREL_TEXT("\""), 3 * k) + TAVREL_TEXT("x\n"));
    ExpectTheMatchersOutcome(Repeat(TAVREL_TEXT("\x4E00\"\""), k) + TAVREL_TEXT("\"\"\"") +
                             Repeat(TAVREL_TEXT("c\"\""), k) + TAVREL_TEXT("\n"));
  }
}

// Random texts of long runs, under the matcher's own limit and under limits
// at which its count fails before or after its stack does.
TEST(StackLimitTest, RandomRunsFailWhereTheMatchersDo) {
  std::mt19937 random(2);
  for (int i = 0; i < 300; ++i) {
    ZText text;
    const size_t tokens = 50 + random() % 1500;
    const unsigned pairs = 300 + random() % 400;
    const unsigned wides = random() % 400;
    for (size_t t = 0; t < tokens; ++t) {
      const unsigned k = random() % 1000;
      if (k < pairs) {
        text += TAVREL_TEXT("\"\"");
      } else if (k < pairs + wides) {
        text += ZChar(0x3042);
      } else if (k < 990) {
        text += 'a';
      } else if (k < 994) {
        text += ';';
      } else if (k < 996) {
        text += '\n';
      } else {
        text += '"';
      }
    }
    ExpectTheMatchersOutcome(text);
    for (uint64_t limit : {uint64_t(2000), uint64_t(20000), uint64_t(200000)})
      ExpectTheMatchersOutcome(text, limit);
  }
}

}  // namespace
