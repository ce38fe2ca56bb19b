#include <Tallis/Logging.h>
#include <Tavrel/Tavrel.h>
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Tavrel/BlockLoader.h"
#include "Tavrel/Load.h"
#include "Tavrel/Matcher.h"
#include "platform/CodePage/Utf8.h"
#include "tests/LoadOutcome.h"
#include "tests/LogRecords.h"
#include "tests/SplitTexts.h"
#include "tests/TableFiles.h"
#include "tests/TestText.h"
#include "tests/testing/Splits.h"

namespace {

using NTableFiles::Cells;
using NTableFiles::CellsOf;
using NTableFiles::MarkedTable;
using NTableFiles::ScratchDirectory;
using NTableFiles::Utf16File;
using NTableFiles::Widen;
using NTestText::Hex;

void ExpectRefused(ZCSVTable& table, const ZChar* path, const std::string& what) {
  EXPECT_FALSE(table.Load(path)) << what;
  ZCSVTable marked = MarkedTable();
  EXPECT_EQ(CellsOf(table), CellsOf(marked)) << what;
}

TEST(LoadTest, PathsThatNameNoReadableFileLeaveTheTableAlone) {
  ScratchDirectory directory;
  const ZText file = directory.Write(TAVREL_TEXT("file.csv"), "a;b\n");
  const struct {
    const char* what;
    ZText path;
  } cases[] = {
      {"empty path", ZText()},
      {"missing file", directory.Path(TAVREL_TEXT("missing.csv"))},
      {"directory", Widen(directory.Name())},
      {"file used as a directory", file + TAVREL_TEXT("/x.csv")},
      {"unpaired high surrogate", directory.Path(TAVREL_TEXT("\xD800.csv"))},
      {"unpaired low surrogate", directory.Path(TAVREL_TEXT("a\xDC00"))},
  };
  for (const auto& c : cases) {
    ZCSVTable table = MarkedTable();
    ExpectRefused(table, c.path.c_str(), c.what);
  }
  ZCSVTable table = MarkedTable();
  ExpectRefused(table, nullptr, "null path");
}

#if !defined(_WIN32)
// A FIFO without a writer opens at once and reads as empty: no text.
TEST(LoadTest, FifoWithoutAWriterLeavesTheTableAloneWithoutWaiting) {
  ScratchDirectory directory;
  const std::string fifo = directory.Name() + "/fifo.csv";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Should Load wait after all, end the process rather than hang the suite.
  alarm(60);
  ZCSVTable table = MarkedTable();
  ExpectRefused(table, Widen(fifo).c_str(), "FIFO");
  alarm(0);
}

// A pipe whose read end is reached as /dev/fd/N, as a shell's <(...) hands
// one over; a thread writes `bytes` into it and closes it.
class ZPipeWithData {
 public:
  explicit ZPipeWithData(const std::string& bytes) {
    EXPECT_EQ(pipe(mEnds), 0);
    mWriter = std::thread([this, bytes] {
      // A reader that stops early makes write fail instead of raising SIGPIPE.
      sigset_t pipeSignal;
      sigemptyset(&pipeSignal);
      sigaddset(&pipeSignal, SIGPIPE);
      pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
      for (size_t written = 0; written < bytes.size();) {
        const ssize_t put = write(mEnds[1], bytes.data() + written, bytes.size() - written);
        if (put <= 0) break;
        written += static_cast<size_t>(put);
      }
      close(mEnds[1]);
    });
  }
  ~ZPipeWithData() {
    close(mEnds[0]);
    mWriter.join();
  }

  ZText Path() const { return Widen("/dev/fd/" + std::to_string(mEnds[0])); }

 private:
  int mEnds[2] = {-1, -1};
  std::thread mWriter;
};

// A pipe is read to its end, its size unknown; without a byte-order mark its
// first bytes are read and put back, since a pipe cannot seek.
TEST(LoadTest, LoadsFromAPipe) {
  Cells manyRows;
  std::string manyLines;
  while (manyLines.size() < (3u << 19)) {  // more than a pipe holds and than one block of lines
    manyLines += "x;\xE9\r\n";
    manyRows.push_back({TAVREL_TEXT("x"), TAVREL_TEXT("\xE9")});
  }
  const struct {
    const char* what;
    std::string bytes;
    Cells cells;
  } cases[] = {
      {"UTF-8 with mark",
       "\xEF\xBB\xBF\x61;\xC3\xA9\r\nb;c",
       {{TAVREL_TEXT("a"), TAVREL_TEXT("\xE9")}, {TAVREL_TEXT("b"), TAVREL_TEXT("c")}}},
      {"Windows-1252",
       "a;\xE9\r\nb;c",
       {{TAVREL_TEXT("a"), TAVREL_TEXT("\xE9")}, {TAVREL_TEXT("b"), TAVREL_TEXT("c")}}},
      {"Windows-1252 starting like a mark", "\xEF\xBB;x", {{TAVREL_TEXT("\xEF\xBB"), TAVREL_TEXT("x")}}},
      {"UTF-16LE",
       Utf16File(TAVREL_TEXT("a;\x6771\rb;c"), false),
       {{TAVREL_TEXT("a"), TAVREL_TEXT("\x6771")}, {TAVREL_TEXT("b"), TAVREL_TEXT("c")}}},
      {"UTF-16BE",
       Utf16File(TAVREL_TEXT("a;\x6771\rb;c"), true),
       {{TAVREL_TEXT("a"), TAVREL_TEXT("\x6771")}, {TAVREL_TEXT("b"), TAVREL_TEXT("c")}}},
      {"1.5 MiB of Windows-1252", manyLines, manyRows},
  };
  for (const auto& c : cases) {
    ZPipeWithData pipe(c.bytes);
    ZCSVTable table = MarkedTable();
    EXPECT_TRUE(table.Load(pipe.Path().c_str())) << c.what;
    EXPECT_TRUE(CellsOf(table) == c.cells) << c.what << ": " << table.MaxRows() << " rows loaded";
  }
}

TEST(LoadTest, UnreadableFileLeavesTheTableAlone) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  ScratchDirectory directory;
  const ZText path = directory.Write(TAVREL_TEXT("locked.csv"), "a;b\n");
  NFile::ZFileName name;
  ASSERT_TRUE(NFile::ToFileName(path, &name));
  ASSERT_EQ(chmod(name.c_str(), 0), 0);
  ZCSVTable table = MarkedTable();
  ExpectRefused(table, path.c_str(), "unreadable file");
}
#endif

TEST(LoadTest, FileWithoutTextLeavesTheTableAlone) {
  ScratchDirectory directory;
  for (const std::string bytes : {"", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"}) {
    const ZText path = directory.Write(TAVREL_TEXT("empty.csv"), bytes);
    ZCSVTable table = MarkedTable();
    ExpectRefused(table, path.c_str(), Hex(bytes));
  }
}

TEST(LoadTest, LoadsEachEncoding) {
  const ZText empty;
  const struct {
    std::string bytes;
    Cells cells;
  } cases[] = {
      {"A", {{TAVREL_TEXT("A")}}},
      {"\xEF\xBB", {{TAVREL_TEXT("\xEF\xBB")}}},
      {"caf\xE9;\x80\r\nx;\"y\r\nz\"",
       {{TAVREL_TEXT("caf\xE9"), TAVREL_TEXT("\x20AC")}, {TAVREL_TEXT("x"), TAVREL_TEXT("y\nz")}}},
      {"a\rb;c\n", {{TAVREL_TEXT("a\rb"), TAVREL_TEXT("c")}}},
      {std::string("a;b\0c\nd", 7), {{TAVREL_TEXT("a"), TAVREL_TEXT("b")}, {TAVREL_TEXT("d"), empty}}},
      {"\xEF\xBB\xBF\xC3\x84;\xE6\x9D\xB1\r\n\xF0\x9F\x98\x80;\"a\r\nb\"\r\n",
       {{TAVREL_TEXT("\xC4"), TAVREL_TEXT("\x6771")}, {TAVREL_TEXT("\xD83D\xDE00"), TAVREL_TEXT("a\nb")}}},
      {Utf16File(TAVREL_TEXT("a;b\r\nc;d\r\n"), false),
       {{TAVREL_TEXT("a"), TAVREL_TEXT("b")}, {TAVREL_TEXT("c"), TAVREL_TEXT("d")}}},
      {Utf16File(TAVREL_TEXT("a;b"), false), {{TAVREL_TEXT("a"), TAVREL_TEXT("b")}}},
      {Utf16File(TAVREL_TEXT("a\nb;c"), false), {{TAVREL_TEXT("ab"), TAVREL_TEXT("c")}}},
      {Utf16File(TAVREL_TEXT("\"x\ry\";\x041A\r\xD83D\xDE00;\r"), true),
       {{TAVREL_TEXT("x\ny"), TAVREL_TEXT("\x041A")}, {TAVREL_TEXT("\xD83D\xDE00"), empty}}},
      {Utf16File(TAVREL_TEXT("a;b"), true) + "c", {{TAVREL_TEXT("a"), TAVREL_TEXT("b")}}},
  };
  ScratchDirectory directory;
  for (const auto& c : cases) {
    const ZText path = directory.Write(TAVREL_TEXT("table.csv"), c.bytes);
    ZCSVTable table = MarkedTable();
    EXPECT_TRUE(table.Load(path.c_str())) << Hex(c.bytes);
    EXPECT_EQ(CellsOf(table), c.cells) << Hex(c.bytes);
  }
}

TEST(LoadTest, PathWithCharactersBeyondAscii) {
  ScratchDirectory directory;
  const ZText path = directory.Write(TAVREL_TEXT("Z\xFCrich \x6771\x4EAC \xD83D\xDE00.csv"), "a;b\n");
  ZCSVTable table;
  EXPECT_TRUE(table.Load(path.c_str()));
  EXPECT_EQ(CellsOf(table), Cells({{TAVREL_TEXT("a"), TAVREL_TEXT("b")}}));
}

TEST(LoadTest, SplitsAtTheTableSeparatorAndKeepsIt) {
  ScratchDirectory directory;
  for (int32_t id = 0; id <= 5; ++id) {
    ZCSVTable table;
    table.SetSeparator(id);
    const ZChar separator = table.GetSeparator(id);
    const ZText text = ZText(TAVREL_TEXT("a")) + separator + TAVREL_TEXT("\"b") + separator +
                       TAVREL_TEXT("\"") + separator + TAVREL_TEXT("c;d\n");
    std::string bytes;
    for (ZChar unit : text) bytes += static_cast<char>(unit);
    EXPECT_TRUE(table.Load(directory.Write(TAVREL_TEXT("sep.csv"), bytes).c_str())) << id;
    const ZText a = TAVREL_TEXT("a");
    const ZText quoted = ZText(TAVREL_TEXT("b")) + separator;
    const Cells expected = id == 1 ? Cells{{a, quoted, TAVREL_TEXT("c"), TAVREL_TEXT("d")}}
                                   : Cells{{a, quoted, TAVREL_TEXT("c;d")}};
    EXPECT_EQ(CellsOf(table), expected) << id;
    EXPECT_EQ(table.GetSeparatorID(), id);
  }
}

TEST(LoadTest, WiderLaterRecordFailsWithTheTablePartlyFilled) {
  ScratchDirectory directory;
  ZCSVTable table = MarkedTable();
  EXPECT_FALSE(table.Load(directory.Write(TAVREL_TEXT("wide.csv"), "a;b\r\nc;d;e\r\nf;g\r\n").c_str()));
  EXPECT_EQ(CellsOf(table),
            Cells({{TAVREL_TEXT("a"), TAVREL_TEXT("b")}, {TAVREL_TEXT("c"), TAVREL_TEXT("d")}}));
}

// A quotation mark that is never closed, with doubled ones after it, makes
// the matcher try every one of them as the start of a field.
TEST(LoadTest, RegexFailureIsLoggedAndLeavesTheTableAlone) {
  std::string bytes = "\"";
  for (int i = 0; i < 10000; ++i) bytes += "a\"\"";

  // The description the regular-expression library gives for this text.
  std::string description;
  try {
    ZText text = Widen(bytes);
    NMatcher::ZTokenList tokens;
    NMatcher::SplitRecords(&text, TAVREL_TEXT(';'), &tokens);
  } catch (const std::runtime_error& error) {
    description = error.what();
  }
  EXPECT_NE(description.find("complexity"), std::string::npos) << description;

  ScratchDirectory directory;
  const ZText path = directory.Write(TAVREL_TEXT("pathological.csv"), bytes);
  std::vector<NLogRecords::Record> logged;
  Logging::Initialize(NLogRecords::Collect, &logged);
  ZCSVTable table = MarkedTable();
  ExpectRefused(table, path.c_str(), "pathological file");
  Logging::Shutdown();

  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].file.find("Tavrel"), std::string::npos) << logged[0].file;
  EXPECT_EQ(logged[0].line, 222u);
  EXPECT_EQ(logged[0].code, 256u);
  EXPECT_EQ(logged[0].level, Logging::ZLevel(0));
  EXPECT_EQ(logged[0].text, TAVREL_TEXT("RegEx error: ") + Widen(description) + TAVREL_TEXT("\n"));
}

TEST(LoadTest, RegexFailureWithoutLoggingStillFails) {
  std::string bytes = "x;\"";
  for (int i = 0; i < 10000; ++i) bytes += "a\"\"";
  ScratchDirectory directory;
  ZCSVTable table = MarkedTable();
  ExpectRefused(table, directory.Write(TAVREL_TEXT("pathological.csv"), bytes).c_str(), "no logging");
}

// JSON in a cell is common; its doubled quotation marks make the matcher
// keep a backtracking state for each code unit of the field.
TEST(LoadTest, SixteenMebibyteQuotedJsonCell) {
  const std::string object =
      "{\"id\": 12345, \"name\": \"caf\xC3\xA9\", \"tags\": [\"a\", \"b;c\"], \"n\": null}, ";
  const ZText objectText =
      TAVREL_TEXT("{\"id\": 12345, \"name\": \"caf\xE9\", \"tags\": [\"a\", \"b;c\"], \"n\": null}, ");
  std::string quoted;
  for (char byte : object) quoted += byte == '"' ? std::string("\"\"") : std::string(1, byte);
  std::string field;
  ZText json;
  while (field.size() < (16u << 20)) {
    field += quoted;
    json += objectText;
  }
  ScratchDirectory directory;
  const ZText path =
      directory.Write(TAVREL_TEXT("json.csv"), "\xEF\xBB\xBFid;json\r\n1;\"" + field + "\"\r\n");
  ZCSVTable table;
  ASSERT_TRUE(table.Load(path.c_str()));
  ASSERT_EQ(table.MaxRows(), 2u);
  ASSERT_EQ(table.MaxColumns(), 2u);
  EXPECT_EQ(ZText(table.Get(0, 1)), TAVREL_TEXT("json"));
  EXPECT_EQ(ZText(table.Get(1, 0)), TAVREL_TEXT("1"));
  const ZText cell = table.Get(1, 1);
  EXPECT_EQ(cell.size(), json.size());
  EXPECT_TRUE(cell == json) << "the cell differs from the JSON text";  // too long to print
}

// `text` with each LF written as CR LF: UTF-8 after its mark, Windows-1252
// (units below 0x100 only), or UTF-16 after its mark.
std::string Utf8File(const ZText& text) {
  ZText lines;
  for (const ZChar unit : text) {
    if (unit == '\n') lines += ZChar('\r');
    lines += unit;
  }
  std::string bytes = "\xEF\xBB\xBF";
  NCodePage::AppendUtf8(lines.data(), lines.size(), NCodePage::ZUnpaired::kReplace, &bytes);
  return bytes;
}

std::string AnsiFile(const ZText& text) {
  std::string bytes;
  for (ZChar unit : text)
    bytes += unit == '\n' ? std::string("\r\n") : std::string(1, static_cast<char>(unit));
  return bytes;
}

std::string Utf16LinesFile(const ZText& text, bool bigEndian) {
  ZText crLf;
  for (ZChar unit : text) crLf += unit == '\n' ? ZText(TAVREL_TEXT("\r\n")) : ZText(1, unit);
  return Utf16File(crLf, bigEndian);
}

// Records `from` to `to`, each with a quoted field that breaks lines and
// `extra` in another field.
ZText RecordsWith(const ZText& extra, size_t from, size_t to) {
  ZText text;
  for (size_t row = from; row < to; ++row) {
    const ZText number = Widen(std::to_string(row));
    text += number + TAVREL_TEXT(";\"Z\xFCrich\nline ") + number +
            TAVREL_TEXT(" \"\"q\"\"\n\nend\";caf\xE9 ") + extra + TAVREL_TEXT(";\"\"\n");
  }
  return text;
}

// A header, 6,000 records, a record whose quoted field of 1.2 million units
// is longer than a block of either encoding, then records up to `to`: a
// few million units, where a block most likely ends inside a quoted field,
// and at least once surely.
ZText ManyBlocksOfRecords(const ZText& extra, size_t to) {
  ZText longField = TAVREL_TEXT("long;\"");
  for (size_t line = 0; longField.size() < 1200000; ++line) {
    longField += TAVREL_TEXT("line ") + Widen(std::to_string(line)) +
                 TAVREL_TEXT(" of the long field; \"\"quoted\"\"\n");
  }
  longField += TAVREL_TEXT("\";x\n");
  return TAVREL_TEXT("id;note;place;empty\n") + RecordsWith(extra, 0, 6000) + longField +
         RecordsWith(extra, 6000, to);
}

// Files of many blocks load block by block as the matcher alone loads them
// whole: quoted fields across block ends, in each encoding; a record wider
// than the first, a long run before a stray quotation mark and a quotation
// mark never closed, each blocks into the file.
TEST(LoadTest, FilesOfManyBlocksLoadAsTheMatcherAloneLoadsThemWhole) {
  if (NLoad::kSplit == NBlockLoader::ZSplit::kMatcher) GTEST_SKIP() << "runs through both splits itself";
  const ZText extra = TAVREL_TEXT("\x20AC \xD83D\xDE00 \x6771");
  const ZText text = ManyBlocksOfRecords(extra, 30000);
  const ZText start = ManyBlocksOfRecords(extra, 8000);
  const ZText wider = start + TAVREL_TEXT("a;b;c;d;e\n") + RecordsWith(extra, 8000, 8100);
  // Some 32 million states in one search.
  const ZText strayQuote = start + NSplitTexts::StrayQuoteRun(8000) + RecordsWith(extra, 8000, 12000);
  const ZText neverClosed = start + TAVREL_TEXT("x;\"never\nclosed");
  const struct {
    const char* name;
    std::string bytes;
    bool loaded;
  } cases[] = {
      {"UTF-8", Utf8File(text), true},
      {"Windows-1252", AnsiFile(ManyBlocksOfRecords(TAVREL_TEXT("\xE9t\xE9"), 30000)), true},
      {"UTF-16LE", Utf16LinesFile(text, false), true},
      {"UTF-16BE", Utf16LinesFile(text, true), true},
      {"UTF-8, a wider record", Utf8File(wider), false},
      {"UTF-16LE, a wider record", Utf16LinesFile(wider, false), false},
      {"UTF-8, a stray quotation mark", Utf8File(strayQuote), true},
      {"UTF-16BE, a stray quotation mark", Utf16LinesFile(strayQuote, true), true},
      {"UTF-8, never closed", Utf8File(neverClosed), true},
      {"UTF-16LE, never closed", Utf16LinesFile(neverClosed, false), true},
  };
  ScratchDirectory directory;
  for (const auto& c : cases) {
    const ZText path = directory.Write(TAVREL_TEXT("blocks.csv"), c.bytes);
    const NLoadOutcome::Loaded matcher = NLoadOutcome::LoadInto([&](ZCSVTable* table) {
      return NTesting::LoadFile(path.c_str(), NBlockLoader::ZSplit::kMatcher, table);
    });
    EXPECT_EQ(matcher.loaded, c.loaded) << c.name;
    EXPECT_GT(matcher.cells.size(), 5000u) << c.name;
    const NLoadOutcome::Loaded scanned =
        NLoadOutcome::LoadInto([&](ZCSVTable* table) { return table->Load(path.c_str()); });
    EXPECT_EQ(scanned.loaded, matcher.loaded) << c.name;
    EXPECT_EQ(scanned.logged, matcher.logged) << c.name;
    EXPECT_EQ(scanned.cells.size(), matcher.cells.size()) << c.name;
    EXPECT_TRUE(scanned.cells == matcher.cells) << c.name;  // too long to print
  }
}

}  // namespace
