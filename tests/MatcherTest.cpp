/*
 * Tests NMatcher::SplitRecords, which consumes a text and splits it at a given separator into a
 * token list. In that list each field is followed by its terminator token, either the separator or
 * a line feed. Split wraps the call for ';' and turns the tokens into texts.
 */
#include "Tavrel/Matcher.h"

#include <Tavrel/Tavrel.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/TableFiles.h"

namespace {

// Copies each token, read as a NUL-terminated string, into a ZText.
std::vector<ZText> TokensOf(const NMatcher::ZTokenList& tokens) {
  std::vector<ZText> texts;
  for (const ZChar* token : tokens) texts.push_back(token);
  return texts;
}

// The tokens of splitting `text` at ";".
std::vector<ZText> Split(ZText text) {
  NMatcher::ZTokenList tokens;
  NMatcher::SplitRecords(&text, TAVREL_TEXT(';'), &tokens);
  // The list's Size must equal the number of tokens it iterates over.
  EXPECT_EQ(tokens.Size(), TokensOf(tokens).size());
  return TokensOf(tokens);
}

TEST(MatcherTest, SplitGivesEachFieldThenItsTerminator) {
  struct Case {
    ZText text;
    std::vector<ZText> tokens;
  };
  const ZText lf = TAVREL_TEXT("\n");
  const ZText sep = TAVREL_TEXT(";");
  // An empty text yields no tokens, and a last record without a line feed still gets one. A quoted
  // field keeps its quotation marks and the doubled ones inside it. In ab"cd only the part after
  // the stray quotation mark becomes the field.
  const Case cases[] = {
      {TAVREL_TEXT(""), {}},
      {TAVREL_TEXT("a;b"), {TAVREL_TEXT("a"), sep, TAVREL_TEXT("b"), lf}},
      {TAVREL_TEXT("a;b\n"), {TAVREL_TEXT("a"), sep, TAVREL_TEXT("b"), lf}},
      {TAVREL_TEXT("\n"), {TAVREL_TEXT(""), lf}},
      {TAVREL_TEXT("\"x;\"\"y\"\"\";\n"), {TAVREL_TEXT("\"x;\"\"y\"\"\""), sep, TAVREL_TEXT(""), lf}},
      {TAVREL_TEXT("ab\"cd;e\n"), {TAVREL_TEXT("cd"), sep, TAVREL_TEXT("e"), lf}},
      // A token is kept up to its first NUL.
      {ZText(TAVREL_TEXT("a\0b;c"), 5), {TAVREL_TEXT("a"), sep, TAVREL_TEXT("c"), lf}},
      {ZText(TAVREL_TEXT("\0;c"), 3), {TAVREL_TEXT(""), sep, TAVREL_TEXT("c"), lf}},
  };
  for (const Case& c : cases) EXPECT_EQ(Split(c.text), c.tokens) << testing::PrintToString(c.text);
}

TEST(MatcherTest, SplitConsumesTheText) {
  ZText text = TAVREL_TEXT("a;b\nc;d\n");
  NMatcher::ZTokenList tokens;
  NMatcher::SplitRecords(&text, TAVREL_TEXT(';'), &tokens);
  // Two records of two fields give eight tokens, each field with its terminator.
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(tokens.Size(), 8u);
}

}  // namespace
