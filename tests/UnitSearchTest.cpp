#include "platform/Kernels/UnitSearch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>

#include "tests/KernelBodies.h"

namespace {

using NKernelBodies::ZKernelBodies;

// Each test runs once for each set of bodies the build has.
class UnitSearchTest : public ::testing::TestWithParam<ZKernelBodies> {};

TAVREL_TEST_EVERY_KERNEL_BODY(UnitSearchTest);

struct Targets {
  const char* name;
  ZChar a, b, c;
};

// What FindAny is asked for: by the scanner, by Load's check for NUL and by Save.
const Targets kTargets[] = {
    {"quotation mark", 0x22, 0x22, 0x22},
    {"separator, quotation mark, line feed", 0x3B, 0x22, 0x0A},
    {"tab, quotation mark, line feed", 0x09, 0x22, 0x0A},
    {"NUL", 0, 0, 0},
    {"quotation mark, line feed", 0x22, 0x0A, 0x0A},
};

// Units that share a byte with a target, or differ from one in a bit: never found.
const ZChar kNearMisses[] = {0x2222, 0x0A0A, 0x3B3B, 0x2200, 0x0A00, 0x3B00, 0x0900, 0x0100,
                             0x0122, 0x010A, 0x013B, 0x0023, 0x000B, 0x003A, 0x0008, 0xFFFF};

// `length` near misses.
ZText NearMisses(size_t length) {
  ZText text(length, 0);
  for (size_t i = 0; i < length; ++i) text[i] = kNearMisses[(i * 7 + length) % std::size(kNearMisses)];
  return text;
}

// Texts of every length up to five groups of eight units, with a target at
// each place (the others near misses), searched from every start: the search
// goes eight (SSE2) or four (portable) units at a time, then one at a time.
TEST_P(UnitSearchTest, FindAnyFindsTheFirstTargetFromEveryStart) {
  for (const Targets& t : kTargets) {
    for (size_t length = 0; length <= 40; ++length) {
      for (size_t at = 0; at <= length; ++at) {
        for (const ZChar target : {t.a, t.b, t.c}) {
          ZText text = NearMisses(length);
          if (at < length) text[at] = target;
          // A second target later, found from starts past the first.
          const size_t later = at + 9;
          if (later < length) text[later] = t.c;
          for (size_t from = 0; from <= length; ++from) {
            const size_t expected = from <= at ? at : (later < length && from <= later ? later : length);
            EXPECT_EQ(GetParam().mFindAny(text.data(), from, length, t.a, t.b, t.c), expected)
                << t.name << ": length " << length << ", target " << target << " at " << at << ", from "
                << from;
          }
        }
      }
    }
  }
}

// Four units as one word, as they lie in memory.
uint64_t Word(const ZChar (&units)[4]) {
  uint64_t word;
  std::memcpy(&word, units, sizeof word);
  return word;
}

// A target in each of the eight places of the two words, and none.
TEST_P(UnitSearchTest, HoldsAnyFindsATargetInEitherWord) {
  for (const Targets& t : kTargets) {
    for (const ZChar target : {t.a, t.b}) {
      for (size_t at = 0; at <= 8; ++at) {
        ZChar units[2][4];
        for (size_t i = 0; i < 8; ++i)
          units[i / 4][i % 4] = i == at ? target : kNearMisses[(i + at) % std::size(kNearMisses)];
        EXPECT_EQ(GetParam().mHoldsAny(Word(units[0]), Word(units[1]), t.a, t.b), at < 8)
            << t.name << ": target " << target << " at " << at;
      }
    }
  }
}

// A target at each place of a window, alone or with every unit from there
// on: each marks its own bit, and near misses mark none.
TEST_P(UnitSearchTest, MarkAnyMarksExactlyTheTargetsOfAWindow) {
  const size_t window = NKernels::kMarkedUnits;
  ASSERT_EQ(window, 64u);
  for (const Targets& t : kTargets) {
    const ZChar targets[] = {t.a, t.b, t.c};
    EXPECT_EQ(GetParam().mMarkAny(NearMisses(window).data(), t.a, t.b, t.c), 0u) << t.name;
    for (size_t at = 0; at < window; ++at) {
      ZText alone = NearMisses(window);
      alone[at] = targets[at % 3];
      EXPECT_EQ(GetParam().mMarkAny(alone.data(), t.a, t.b, t.c), uint64_t(1) << at)
          << t.name << ": target at " << at;
      ZText fromThere = NearMisses(window);
      for (size_t i = at; i < window; ++i) fromThere[i] = targets[i % 3];
      EXPECT_EQ(GetParam().mMarkAny(fromThere.data(), t.a, t.b, t.c), ~uint64_t(0) << at)
          << t.name << ": targets from " << at;
    }
  }
}

// Every unit from U+0100 up is wide and every unit below narrow, whatever
// its neighbours: units at the edges of the byte ranges, at each place.
TEST_P(UnitSearchTest, MarkWideMarksExactlyTheUnitsFromU0100Up) {
  const size_t window = NKernels::kMarkedUnits;
  const ZChar narrow[] = {0x0000, 0x0001, 0x0022, 0x007F, 0x0080, 0x00FF};
  const ZChar wide[] = {0x0100, 0x01FF, 0x7FFF, 0x8000, 0xFF00, 0xFFFF, 0xD800};
  for (const ZChar background : narrow) {
    EXPECT_EQ(GetParam().mMarkWide(ZText(window, background).data()), 0u) << background;
    for (size_t at = 0; at < window; ++at) {
      ZText text(window, background);
      text[at] = wide[at % std::size(wide)];
      EXPECT_EQ(GetParam().mMarkWide(text.data()), uint64_t(1) << at) << background << ", wide at " << at;
    }
  }
  for (const ZChar background : wide) {
    EXPECT_EQ(GetParam().mMarkWide(ZText(window, background).data()), ~uint64_t(0)) << background;
    for (size_t at = 0; at < window; ++at) {
      ZText text(window, background);
      text[at] = narrow[at % std::size(narrow)];
      EXPECT_EQ(GetParam().mMarkWide(text.data()), ~(uint64_t(1) << at))
          << background << ", narrow at " << at;
    }
  }
}

}  // namespace
