/*
 * Checks ZRegex with boost::regex_match on patterns using classes, case folding, ranges, hex
 * escapes, repeats and a back-reference, and that an unknown class name throws boost::regex_error
 * when the pattern is built.
 */
#include "Tavrel/Regex.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/TestText.h"

namespace {

// The traits serve Boost.Regex as a whole, not only the record pattern:
// classes, case folding, ranges and numbers behave as ASCII prescribes, and
// other code units match only themselves.
TEST(RegexTest, TraitsMatchCodeUnits) {
  // Matches is the expected result of matching the whole text; the false cases pair ASCII-only
  // classes or folding with units above ASCII, and one a separator outside a negated set.
  const struct {
    ZText pattern;
    ZText text;
    bool matches;
  } cases[] = {
      {TAVREL_TEXT("a;b"), TAVREL_TEXT("a;b"), true},
      {TAVREL_TEXT("[^;\"\n]*"), TAVREL_TEXT("x\xE9\x6771\xD83D\xDE00"), true},
      {TAVREL_TEXT("[^;\"\n]*"), TAVREL_TEXT("x;"), false},
      {TAVREL_TEXT("\\d+"), TAVREL_TEXT("0719"), true},
      {TAVREL_TEXT("\\d"), TAVREL_TEXT("\x0661"), false},
      {TAVREL_TEXT("\\w+"), TAVREL_TEXT("a_Z9"), true},
      {TAVREL_TEXT("\\s\\s"), TAVREL_TEXT(" \t"), true},
      {TAVREL_TEXT("[[:alpha:]]+"), TAVREL_TEXT("abXY"), true},
      {TAVREL_TEXT("[[:alpha:]]"), TAVREL_TEXT("\xE9"), false},
      {TAVREL_TEXT("[[:punct:]]+"), TAVREL_TEXT("!;\""), true},
      {TAVREL_TEXT("[[:xdigit:]]+"), TAVREL_TEXT("09afAF"), true},
      {TAVREL_TEXT("[[:upper:]][[:lower:]]"), TAVREL_TEXT("Ab"), true},
      {TAVREL_TEXT("(?i)abc"), TAVREL_TEXT("AbC"), true},
      {TAVREL_TEXT("(?i)\xE9"), TAVREL_TEXT("\xC9"), false},
      {TAVREL_TEXT("[b-d]+"), TAVREL_TEXT("bcd"), true},
      {TAVREL_TEXT("[\x4E00-\x9FFF]"), TAVREL_TEXT("\x6771"), true},
      {TAVREL_TEXT("x{2,3}"), TAVREL_TEXT("xxx"), true},
      {TAVREL_TEXT("\\x41\\x{6771}"), TAVREL_TEXT("A\x6771"), true},
      {TAVREL_TEXT("(a)\\1"), TAVREL_TEXT("aa"), true},
  };
  for (const auto& c : cases) {
    const ZRegex regex(c.pattern);
    // regex_match must consume the whole text, so "x;" fails: the star stops before the separator
    // and nothing else in the pattern may take it.
    EXPECT_EQ(boost::regex_match(c.text, regex), c.matches)
        << NTestText::Hex(c.pattern) << " on " << NTestText::Hex(c.text);
  }
}

TEST(RegexTest, UnknownClassIsAnError) {
  EXPECT_THROW(ZRegex(ZText(TAVREL_TEXT("[[:nope:]]"))), boost::regex_error);
}

}  // namespace
