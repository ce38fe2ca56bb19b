// ZBlockLoader fed a text a piece at a time must give exactly what the
// matcher alone gives for the whole text: the same records, the same result,
// the same logged error, and no commit where the matcher leaves the table
// alone, with the matcher's limits for the whole text.

#include "Tavrel/BlockLoader.h"

#include <Tavrel/Tavrel.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "Tavrel/Load.h"
#include "Tavrel/Matcher.h"
#include "tests/LoadOutcome.h"
#include "tests/SplitTexts.h"
#include "tests/TableFiles.h"
#include "tests/testing/Splits.h"

namespace {

using NBlockLoader::ZSplit;
using NLoadOutcome::LogCapture;
using NSplitTexts::kSeparators;
using NSplitTexts::kTrickyTexts;
using NSplitTexts::Repeat;
using NSplitTexts::StrayQuoteRun;
using NTableFiles::Cells;
using NTableFiles::CellsOf;
using NTableFiles::MarkedTable;

// A literal with the NULs inside it.
template <size_t N>
ZText WithNuls(const ZChar (&literal)[N]) {
  return ZText(literal, N - 1);
}

// Everything a split did to its table: the records it committed (a refused
// one with all its fields), the commits, the table (marked beforehand) after
// them, the result and what was logged; whether every field held no NUL and
// was followed by one, and whether the text was consumed. Records handed over
// before a failure are the sink's own business: a table never sees them.
struct Outcome {
  bool loaded = false;
  std::vector<std::vector<ZText>> records;
  int commits = 0;
  Cells table;
  std::vector<ZText> logged;
  bool fieldsWellFormed = true;
  bool consumed = false;

  bool operator==(const Outcome& other) const {
    return loaded == other.loaded && records == other.records && commits == other.commits &&
           table == other.table && logged == other.logged && fieldsWellFormed == other.fieldsWellFormed &&
           consumed == other.consumed;
  }
};

std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
  return out << "{loaded " << outcome.loaded << ", " << outcome.records.size() << " records, "
             << outcome.commits << " commits, table " << testing::PrintToString(outcome.table) << ", logged "
             << testing::PrintToString(outcome.logged) << ", fields well formed " << outcome.fieldsWellFormed
             << ", consumed " << outcome.consumed << "}";
}

// Keeps the records it is handed; refuses a record wider than the first, as
// a table does, and on Commit hands them to an Outcome and fills its table
// with them, each as wide as the first.
class RecordingSink final : public NTableWalk::ZTableSink {
 public:
  explicit RecordingSink(Outcome* outcome) : mOutcome(outcome) {}

  bool Record(const NTableWalk::ZField* fields, size_t count) override {
    std::vector<ZText> record;
    for (size_t i = 0; i < count; ++i) {
      const NTableWalk::ZField& field = fields[i];
      if (field.value[field.length] != 0 || std::char_traits<ZChar>::length(field.value) != field.length) {
        mOutcome->fieldsWellFormed = false;
      }
      record.emplace_back(field.value, field.length);
    }
    if (mRecords.empty()) mWidth = std::max<size_t>(count, 1);
    mRecords.push_back(record);
    return count <= mWidth;
  }

  void Commit() override {
    ++mOutcome->commits;
    mOutcome->records = mRecords;
    Cells table;
    for (const std::vector<ZText>& record : mRecords) {
      std::vector<ZText> row(record.begin(), record.begin() + std::min(record.size(), mWidth));
      row.resize(mWidth);
      table.push_back(row);
    }
    mOutcome->table = table;
  }

 private:
  Outcome* const mOutcome;
  std::vector<std::vector<ZText>> mRecords;
  size_t mWidth = 0;
};

// A fresh outcome whose table is the marked one.
Outcome Started() {
  Outcome outcome;
  ZCSVTable marked = MarkedTable();
  outcome.table = CellsOf(marked);
  return outcome;
}

// LoadText of the whole of `text` through `split`.
Outcome LoadWhole(ZSplit split, ZText text, ZChar separator) {
  Outcome outcome = Started();
  {
    const LogCapture log(&outcome.logged);
    RecordingSink sink(&outcome);
    outcome.loaded = NTesting::LoadText(&text, separator, split, &sink);
  }
  outcome.consumed = text.empty();
  return outcome;
}

// `text` through a ZBlockLoader, through the split Load runs: the pieces
// between the ascending positions `cuts` are appended one at a time, each
// but the last followed by Take, the last by Finish. `erasedFromFront`
// tells whether every Take left the end of what it was given.
Outcome LoadInPieces(const ZText& text, ZChar separator, const std::vector<size_t>& cuts,
                     bool* erasedFromFront = nullptr) {
  Outcome outcome = Started();
  ZText held;
  {
    const LogCapture log(&outcome.logged);
    RecordingSink sink(&outcome);
    NBlockLoader::ZBlockLoader loader(separator, NLoad::kSplit, &sink);
    size_t from = 0;
    for (size_t cut : cuts) {
      held.append(text, from, cut - from);
      from = cut;
      if (erasedFromFront == nullptr) {
        loader.Take(&held);
        continue;
      }
      const ZText given = held;
      loader.Take(&held);
      if (held.size() > given.size() || given.compare(given.size() - held.size(), held.size(), held) != 0) {
        *erasedFromFront = false;
      }
    }
    held.append(text, from, ZText::npos);
    outcome.loaded = loader.Finish(&held);
  }
  outcome.consumed = held.empty();
  return outcome;
}

// Cuts every `piece` units of a text `length` units long.
std::vector<size_t> CutsEvery(size_t piece, size_t length) {
  std::vector<size_t> cuts;
  for (size_t cut = piece; cut < length; cut += piece) cuts.push_back(cut);
  return cuts;
}

// Whether the matcher splits `text` without giving up.
bool MatcherPasses(ZText text) {
  NMatcher::ZTokenList tokens;
  try {
    NMatcher::SplitRecords(&text, ';', &tokens);
  } catch (const std::runtime_error&) {
    return false;
  }
  return true;
}

// Texts whose cuts fall inside quoted fields with line breaks, around a
// record wider than the first, beside NULs and before a missing last LF.
const ZText kCutTexts[] = {
    TAVREL_TEXT("id;note\n1;\"one\ntwo\n\nthree\";x\n2;\"\"\"q\"\"\nr\"\n"),
    TAVREL_TEXT("a;b\nc;\"d\ne\";f\ng;h\n"),
    TAVREL_TEXT("a\n\"b\nc\";d\ne\n"),
    TAVREL_TEXT("a;\"b\n\nc\"\n\"d\"\"\ne\";f\n"),
    WithNuls(TAVREL_TEXT("a;\"b\0\nc\"\n\0;\"\0\"\nd\0e;f\n")),
    WithNuls(TAVREL_TEXT("\"\0\n\"\"\0\";\0\n")),
    TAVREL_TEXT("a;\"b\nc\""),
    TAVREL_TEXT("x;y\n\"p\nq"),
    TAVREL_TEXT("a;b\nc;"),
    TAVREL_TEXT("\"a\nb\"c;d\ne\n"),
    TAVREL_TEXT("\n\"\n\"\n\n"),
    TAVREL_TEXT("a\r\n\"b\r\nc\"\r\n"),
    TAVREL_TEXT("\"\"\"\n\"\"\";\"\n\"\"\"\"\n"),
    TAVREL_TEXT("\"x\n\"\"y\n\"\"\n\"\"\"\n;\"\n\"z"),
    TAVREL_TEXT("\"a\nb\";x\n\"c\"d;e\n\"f\"\"\n;g\n"),
};

// Each text cut into up to three pieces at every pair of positions (an
// empty first piece makes two; an empty last one leaves Finish what the
// last Take left) loads as the matcher alone loads the whole text.
TEST(BlockLoaderTest, PiecesCutAnywhereLoadAsTheWholeText) {
  std::vector<ZText> texts(std::begin(kTrickyTexts), std::end(kTrickyTexts));
  texts.insert(texts.end(), std::begin(kCutTexts), std::end(kCutTexts));
  for (const ZText& text : texts) {
    for (ZChar separator : kSeparators) {
      const Outcome matcher = LoadWhole(ZSplit::kMatcher, text, separator);
      EXPECT_TRUE(matcher.fieldsWellFormed);
      for (size_t first = 0; first <= text.size(); ++first) {
        for (size_t second = first; second <= text.size(); ++second) {
          bool erasedFromFront = true;
          const Outcome pieces = LoadInPieces(text, separator, {first, second}, &erasedFromFront);
          EXPECT_EQ(pieces, matcher) << testing::PrintToString(text) << " at " << int(separator) << " cut at "
                                     << first << " and " << second;
          EXPECT_TRUE(erasedFromFront)
              << testing::PrintToString(text) << " cut at " << first << " and " << second;
        }
      }
    }
  }
}

// A run of 300 units before a stray quotation mark costs the matcher some
// 45,000 states in one search: wherever the text is cut, the search is
// decided in Take or in Finish as in the whole text.
TEST(BlockLoaderTest, CostlySearchAtAnyCutLoadsAsTheWholeText) {
  const ZText run = Repeat(TAVREL_TEXT("a"), 300) + TAVREL_TEXT("\"");
  const ZText texts[] = {
      TAVREL_TEXT("id;name\n") + run + TAVREL_TEXT("\nx;\"y\nz\"\n1;2\n"),
      TAVREL_TEXT("a;\"b\nc\"\nd;") + run + TAVREL_TEXT(";\"e\n\"\"f\"\nx;y;z\n\"g"),
  };
  for (const ZText& text : texts) {
    for (ZChar separator : kSeparators) {
      const Outcome matcher = LoadWhole(ZSplit::kMatcher, text, separator);
      for (size_t cut = 0; cut <= text.size(); ++cut) {
        for (const std::vector<size_t>& cuts :
             {std::vector<size_t>{cut}, std::vector<size_t>{cut, text.size()}}) {
          EXPECT_EQ(LoadInPieces(text, separator, cuts), matcher)
              << testing::PrintToString(text) << " at " << int(separator) << " cut at " << cut << " of "
              << cuts.size() + 1 << " pieces";
        }
      }
    }
  }
}

// A record line of the kind the benchmarks load, with a quoted field that
// breaks lines and holds doubled quotation marks.
ZText Record(size_t row) {
  const ZText number = NTableFiles::Widen(std::to_string(row));
  return number + TAVREL_TEXT(";Jos\xE9;\"Z\xFCrich\nline ") + number + TAVREL_TEXT(" \"\"q\"\"\";12.5;ok\n");
}

ZText Records(size_t from, size_t count) {
  ZText text;
  for (size_t row = from; row < from + count; ++row) text += Record(row);
  return text;
}

// A stray quotation mark after several blocks throws the quotation marks
// after it out of step: the rest loads as in the whole text, whatever the
// size of the pieces; and so does a quotation mark whose run of pairs goes on
// over many pieces before anything decides it.
TEST(BlockLoaderTest, CostlySearchesAfterSeveralBlocksLoadAsTheWholeText) {
  const struct {
    const char* name;
    ZText text;
  } cases[] = {
      {"stray quotation mark before a record", Records(0, 2000) + StrayQuoteRun(2400) + Records(2000, 500)},
      {"stray quotation mark at the end of a record",
       Records(0, 2000) + StrayQuoteRun(2400) + TAVREL_TEXT("\n") + Records(2000, 500)},
      {"stray quotation mark, then a record wider than the first",
       Records(0, 2000) + StrayQuoteRun(2400) + TAVREL_TEXT("\nx;y;z;w;v;u\n") + Records(2000, 10)},
      {"stray quotation mark, no last LF", Records(0, 2000) + StrayQuoteRun(2400) + TAVREL_TEXT("a;b")},
      {"pairs between fields after a quotation mark, to a closed field",
       Records(0, 200) + TAVREL_TEXT("a;\"") + Repeat(TAVREL_TEXT("b\"\"c;d"), 1200) + TAVREL_TEXT("\n") +
           Records(200, 300)},
      {"pairs between fields after a quotation mark, to the end",
       Records(0, 200) + TAVREL_TEXT("a;\"") + Repeat(TAVREL_TEXT("b\"\"c;d\n"), 1200)},
  };
  for (const auto& c : cases) {
    const Outcome matcher = LoadWhole(ZSplit::kMatcher, c.text, ';');
    for (size_t piece : {1000u, 4096u, 65536u, 1u << 18}) {
      EXPECT_EQ(LoadInPieces(c.text, ';', CutsEvery(piece, c.text.size())), matcher)
          << c.name << ", pieces of " << piece;
    }
  }
}

// After records over several blocks, a quotation mark never closed with
// 3,427 doubled ones after it is as much as the matcher takes: one more, and
// Load fails as the matcher alone does, logging one error and committing
// nothing.
TEST(BlockLoaderTest, MatcherGivingUpAfterSeveralBlocksFailsAsTheWholeText) {
  if (NLoad::kSplit == ZSplit::kMatcher) GTEST_SKIP() << "runs through both splits itself";
  const ZText records = Records(0, 1000);
  for (size_t k : {3427u, 3428u}) {
    const ZText text = records + TAVREL_TEXT("1000;\"") + Repeat(TAVREL_TEXT("a\"\""), k);
    const Outcome pieces = LoadInPieces(text, ';', CutsEvery(4096, text.size()));
    const bool passes = k == 3427;
    EXPECT_EQ(pieces.loaded, passes) << k;
    EXPECT_EQ(pieces.commits, passes ? 1 : 0) << k;
    EXPECT_EQ(pieces.logged.size(), passes ? 0u : 1u) << k;
    if (!passes) {
      ZCSVTable marked = MarkedTable();
      EXPECT_EQ(pieces.table, CellsOf(marked));
      ASSERT_EQ(pieces.logged.size(), 1u);
      EXPECT_EQ(pieces.logged[0].rfind(TAVREL_TEXT("RegEx error: "), 0), 0u);
    }
    EXPECT_EQ(pieces, LoadWhole(ZSplit::kMatcher, text, ';')) << k;
  }
}

// `padding` units of short records ahead of `rest`.
ZText Padded(size_t padding, const ZText& rest) {
  ZText text = TAVREL_TEXT("1;x") + ZText(padding % 4, 'y') + TAVREL_TEXT("\n");
  return text + Repeat(TAVREL_TEXT("1;x\n"), padding / 4 - 1) + rest;
}

// A quotation mark with `a""""` after it 400 times is more than the matcher
// takes in a text of its own length, whether it is never closed or closed
// by one followed by other text, which Take decides; in a longer text the
// matcher's limits are higher. Behind as many units as the matcher needs and
// one fewer, Load refuses the text exactly where the matcher alone does,
// though Take decides the search long before the text's length is known.
TEST(BlockLoaderTest, RefusesWithTheWholeTextsLimits) {
  const ZText quoted = TAVREL_TEXT("\"") + Repeat(TAVREL_TEXT("a\"\"\"\""), 400);
  const ZText closed = quoted + TAVREL_TEXT("\"x\n\"y\"\n1\n");
  for (const ZText& rest : {quoted + TAVREL_TEXT("\n"), closed}) {
    ASSERT_FALSE(MatcherPasses(rest));
    size_t fails = 4;
    size_t passes = 1 << 16;
    ASSERT_FALSE(MatcherPasses(Padded(fails, rest)));
    ASSERT_TRUE(MatcherPasses(Padded(passes, rest)));
    while (passes - fails > 1) {
      const size_t padding = (fails + passes) / 2;
      if (MatcherPasses(Padded(padding, rest))) {
        passes = padding;
      } else {
        fails = padding;
      }
    }
    for (size_t padding : {fails, passes}) {
      const ZText text = Padded(padding, rest);
      const std::string what =
          std::string(rest == closed ? "closed" : "never closed") + " behind " + std::to_string(padding);
      EXPECT_EQ(text.size(), padding + rest.size());
      const Outcome matcher = LoadWhole(ZSplit::kMatcher, text, ';');
      EXPECT_EQ(matcher.loaded, padding == passes) << what;
      EXPECT_EQ(matcher.logged.size(), padding == passes ? 0u : 1u) << what;
      EXPECT_EQ(LoadWhole(NLoad::kSplit, text, ';'), matcher) << what;
      // The last cut leaves Take all but the last unit: the whole search to decide.
      for (const std::vector<size_t>& cuts :
           {CutsEvery(7, text.size()), CutsEvery(64, text.size()), CutsEvery(1000, text.size()),
            std::vector<size_t>{text.size() - 1}}) {
        EXPECT_EQ(LoadInPieces(text, ';', cuts), matcher) << what << ", " << cuts.size() + 1 << " pieces";
      }
    }
  }
}

}  // namespace
