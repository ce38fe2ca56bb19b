#include <Tavrel/Tavrel.h>
#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Tavrel/Writer.h"
#include "tests/TableFiles.h"

namespace {

namespace fs = std::filesystem;

using NTableFiles::Cells;
using NTableFiles::CellsOf;
using Bytes = std::vector<unsigned char>;

// A table of `cells`, every row as long as the first.
ZCSVTable Table(const Cells& cells) {
  ZCSVTable table(static_cast<uint32_t>(cells.size()),
                  cells.empty() ? 0 : static_cast<uint32_t>(cells[0].size()));
  for (uint32_t r = 0; r < cells.size(); ++r) {
    for (uint32_t c = 0; c < cells[r].size(); ++c) table.Set(r, c, cells[r][c].c_str());
  }
  return table;
}

Bytes ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs each test in a scratch directory, its working directory while the test
// runs, so paths are short relative names.
class WriterTest : public testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    fs::current_path(scratch_.Name());
  }
  void TearDown() override { fs::current_path(previous_); }

  // The names in the working directory, in UTF-8 (string() would give the
  // ANSI code page on Windows).
  static std::set<std::string> Listing() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(".")) names.insert(entry.path().filename().u8string());
    return names;
  }

  // Empties the working directory between the cases of one test.
  static void RemoveAll() {
    for (const std::string& name : Listing()) fs::remove_all(fs::u8path(name));
  }

  NTableFiles::ScratchDirectory scratch_;  // removed after TearDown leaves it
  fs::path previous_;
};

struct BytesCase {
  const char* name;
  Cells cells;
  Bytes expected;
};

// Tables and the exact bytes of their files.
std::vector<BytesCase> ExactBytesCases() {
  return {
      {"no rows", Cells(), {0xFF, 0xFE}},
      {"three rows without cells", Cells(3), {0xFF, 0xFE, 0x0D, 0x00, 0x0D, 0x00, 0x0D, 0x00}},
      {"one empty cell", Cells{{ZText()}}, {0xFF, 0xFE, 0x22, 0x00, 0x22, 0x00, 0x0D, 0x00}},
      {"a b",
       Cells{{TAVREL_TEXT("a"), TAVREL_TEXT("b")}},
       {0xFF, 0xFE, 0x22, 0x00, 0x61, 0x00, 0x22, 0x00, 0x3B, 0x00, 0x22, 0x00, 0x62, 0x00, 0x22, 0x00, 0x0D,
        0x00}},
      {"a quote b",
       Cells{{TAVREL_TEXT("a\"b")}},
       {0xFF, 0xFE, 0x22, 0x00, 0x61, 0x00, 0x22, 0x00, 0x22, 0x00, 0x62, 0x00, 0x22, 0x00, 0x0D, 0x00}},
      {"two quotes",
       Cells{{TAVREL_TEXT("\"\"")}},
       {0xFF, 0xFE, 0x22, 0x00, 0x22, 0x00, 0x22, 0x00, 0x22, 0x00, 0x22, 0x00, 0x22, 0x00, 0x0D, 0x00}},
      {"a;b",
       Cells{{TAVREL_TEXT("a;b")}},
       {0xFF, 0xFE, 0x22, 0x00, 0x61, 0x00, 0x3B, 0x00, 0x62, 0x00, 0x22, 0x00, 0x0D, 0x00}},
      {"empty cell then ;",
       Cells{{ZText(), TAVREL_TEXT(";")}},
       {0xFF, 0xFE, 0x22, 0x00, 0x22, 0x00, 0x3B, 0x00, 0x22, 0x00, 0x3B, 0x00, 0x22, 0x00, 0x0D, 0x00}},
      {"tab and comma unchanged",
       Cells{{TAVREL_TEXT("\t,|")}},
       {0xFF, 0xFE, 0x22, 0x00, 0x09, 0x00, 0x2C, 0x00, 0x7C, 0x00, 0x22, 0x00, 0x0D, 0x00}},
      {"x LF y",
       Cells{{TAVREL_TEXT("x\ny")}},
       {0xFF, 0xFE, 0x22, 0x00, 0x78, 0x00, 0x0D, 0x00, 0x79, 0x00, 0x22, 0x00, 0x0D, 0x00}},
      {"x CR y",
       Cells{{TAVREL_TEXT("x\ry")}},
       {0xFF, 0xFE, 0x22, 0x00, 0x78, 0x00, 0x0D, 0x00, 0x79, 0x00, 0x22, 0x00, 0x0D, 0x00}},
      {"x CR LF y",
       Cells{{TAVREL_TEXT("x\r\ny")}},
       {0xFF, 0xFE, 0x22, 0x00, 0x78, 0x00, 0x0D, 0x00, 0x0D, 0x00, 0x79, 0x00, 0x22, 0x00, 0x0D, 0x00}},
      {"U+1F600",
       Cells{{TAVREL_TEXT("\U0001F600")}},
       {0xFF, 0xFE, 0x22, 0x00, 0x3D, 0xD8, 0x00, 0xDE, 0x22, 0x00, 0x0D, 0x00}},
      {"U+010A",
       Cells{{TAVREL_TEXT("\u010A")}},
       {0xFF, 0xFE, 0x22, 0x00, 0x0A, 0x01, 0x22, 0x00, 0x0D, 0x00}},
      {"U+200A U+0A05 U+0A0A",
       Cells{{TAVREL_TEXT("\u200A\u0A05\u0A0A")}},
       {0xFF, 0xFE, 0x22, 0x00, 0x0A, 0x20, 0x05, 0x0A, 0x0A, 0x0A, 0x22, 0x00, 0x0D, 0x00}},
      {"two rows, 42 bytes",
       Cells{{TAVREL_TEXT("a"), TAVREL_TEXT("b\"c")}, {TAVREL_TEXT(""), TAVREL_TEXT("x\ny")}},
       {0xFF, 0xFE, 0x22, 0x00, 0x61, 0x00, 0x22, 0x00, 0x3B, 0x00, 0x22, 0x00, 0x62, 0x00,
        0x22, 0x00, 0x22, 0x00, 0x63, 0x00, 0x22, 0x00, 0x0D, 0x00, 0x22, 0x00, 0x22, 0x00,
        0x3B, 0x00, 0x22, 0x00, 0x78, 0x00, 0x0D, 0x00, 0x79, 0x00, 0x22, 0x00, 0x0D, 0x00}},
  };
}

// The encoder alone, into memory: the bytes of a table of `cells` without the disk.
Bytes Encoded(const Cells& cells) {
  std::ostringstream out;
  const uint32_t columns = cells.empty() ? 0 : static_cast<uint32_t>(cells[0].size());
  const auto rowCells = [&cells](uint32_t row) { return cells[row].data(); };
  NWriter::EncodeTable(static_cast<uint32_t>(cells.size()), columns, rowCells, &out);
  const std::string written = out.str();
  return Bytes(written.begin(), written.end());
}

TEST(WriterEncodingTest, EncodesRowsIntoExactBytes) {
  for (const BytesCase& c : ExactBytesCases()) EXPECT_EQ(Encoded(c.cells), c.expected) << c.name;
}

TEST_F(WriterTest, WritesExactBytesWhateverTheSeparator) {
  for (const BytesCase& c : ExactBytesCases()) {
    for (int32_t separator = 0; separator <= 5; ++separator) {
      ZCSVTable table = Table(c.cells);
      table.SetSeparator(separator);
      EXPECT_TRUE(table.Save(TAVREL_TEXT("out"))) << c.name << ", separator " << separator;
      EXPECT_EQ(ReadBytes("out.csv"), c.expected) << c.name << ", separator " << separator;
    }
  }
}

TEST_F(WriterTest, AppendsCsvUnlessThePathEndsInIt) {
  struct Case {
    ZText path;
    std::string file;
  };
  const Case cases[] = {
      {TAVREL_TEXT("t.csv"), "t.csv"},
      {TAVREL_TEXT("t.CSV"), "t.CSV"},
      {TAVREL_TEXT("t.Csv"), "t.Csv"},
      {TAVREL_TEXT("t.cSv"), "t.cSv"},
      {TAVREL_TEXT("t.txt"), "t.txt.csv"},
      {TAVREL_TEXT("t.csvx"), "t.csvx.csv"},
      {TAVREL_TEXT("tcsv"), "tcsv.csv"},
      {TAVREL_TEXT("csv"), "csv.csv"},
      {TAVREL_TEXT("c"), "c.csv"},
      {TAVREL_TEXT(".csv"), ".csv"},
      {TAVREL_TEXT("caf\u00E9"), "caf\xC3\xA9.csv"},
  };
  ZCSVTable table(1, 1);
  for (const Case& c : cases) {
    EXPECT_TRUE(table.Save(c.path.c_str())) << c.file;
    EXPECT_EQ(Listing(), std::set<std::string>{c.file}) << c.file;
    EXPECT_EQ(ReadBytes(fs::u8path(c.file)), (Bytes{0xFF, 0xFE, 0x22, 0x00, 0x22, 0x00, 0x0D, 0x00}))
        << c.file;
    RemoveAll();
  }
}

TEST_F(WriterTest, RefusesPathsItCannotWriteAndCreatesNothing) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
    ZText path;
  };
  const Case cases[] = {
      {"empty path", [] {}, ZText()},
      {"missing directory", [] {}, TAVREL_TEXT("missing/t")},
      {"directory of that name", [] { fs::create_directory("d.csv"); }, TAVREL_TEXT("d")},
  };
  ZCSVTable table(1, 1);
  EXPECT_FALSE(table.Save(nullptr)) << "null path";
  EXPECT_TRUE(Listing().empty()) << "null path";
  for (const Case& c : cases) {
    c.prepare();
    const std::set<std::string> before = Listing();
    EXPECT_FALSE(table.Save(c.path.c_str())) << c.name;
    EXPECT_EQ(Listing(), before) << c.name;
    RemoveAll();
  }
}

// Every name under the working directory, its own included, relative to it:
// a file left behind anywhere shows.
std::set<std::string> NamesUnder() {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator("."))
    names.insert(entry.path().generic_u8string());
  return names;
}

#if !defined(_WIN32)
// The inode of `file`: a file replaced by another has a new one.
ino_t Inode(const char* file) {
  struct stat status = {};
  EXPECT_EQ(stat(file, &status), 0) << file;
  return status.st_ino;
}

// The permission bits of `file`.
mode_t Mode(const char* file) {
  struct stat status = {};
  EXPECT_EQ(stat(file, &status), 0) << file;
  return status.st_mode & 07777;
}
#endif

// Save over what a name leads to: a longer file, a file with a second name,
// symbolic links. The new bytes reach the file at the end of the links, and
// no other name appears anywhere.
TEST_F(WriterTest, SavesOverWhatTheNameLeadsTo) {
  const Cells cells = {{TAVREL_TEXT("a"), TAVREL_TEXT("b\"c")}, {ZText(), TAVREL_TEXT("x\ny")}};
  const Bytes newBytes = Encoded(cells);
  const auto writeOld = [](const char* name) {
    std::ofstream(name, std::ios::binary) << std::string(1000, 'x');
  };
#if !defined(_WIN32)
  const mode_t umaskBits = umask(0);
  umask(umaskBits);
  ino_t oldInode = 0;
#endif
  struct Case {
    const char* name;
    std::function<void()> prepare;  // in the empty working directory
    ZText path;
    const char* saved;  // the file that then holds the new bytes
    std::function<void()> check;
  };
  const std::vector<Case> cases = {
#if defined(_WIN32)
    {"new file", [] {}, TAVREL_TEXT("t"), "t.csv", [] {}},
    {"longer file", [&] { writeOld("t.csv"); }, TAVREL_TEXT("t"), "t.csv", [] {}},
#else
    {"new file: a new file's permissions", [] {}, TAVREL_TEXT("t"), "t.csv",
     [&] { EXPECT_EQ(Mode("t.csv"), 0666 & ~umaskBits); }},
    {"longer file: replaced, its permissions kept",
     [&] {
       writeOld("t.csv");
       chmod("t.csv", 0640);
       oldInode = Inode("t.csv");
     },
     TAVREL_TEXT("t"), "t.csv",
     [&] {
       EXPECT_EQ(Mode("t.csv"), 0640u);
       EXPECT_NE(Inode("t.csv"), oldInode);
     }},
    {"symbolic link to another directory: the file there replaced",
     [&] {
       fs::create_directory("links");
       fs::create_directory("data");
       writeOld("data/d.csv");
       fs::create_symlink("../data/d.csv", "links/t.csv");
     },
     TAVREL_TEXT("links/t"), "data/d.csv",
     [] { EXPECT_EQ(fs::read_symlink("links/t.csv"), "../data/d.csv"); }},
    {"link to a link",
     [&] {
       fs::create_directory("data");
       writeOld("data/d.csv");
       fs::create_symlink("data/d.csv", "l.csv");
       fs::create_symlink("l.csv", "t.csv");
     },
     TAVREL_TEXT("t"), "data/d.csv",
     [] {
       EXPECT_EQ(fs::read_symlink("t.csv"), "l.csv");
       EXPECT_EQ(fs::read_symlink("l.csv"), "data/d.csv");
     }},
    {"link to no file yet: the file created",
     [] {
       fs::create_directory("data");
       fs::create_symlink("data/d.csv", "t.csv");
     },
     TAVREL_TEXT("t"), "data/d.csv", [] { EXPECT_EQ(fs::read_symlink("t.csv"), "data/d.csv"); }},
#endif
    {"file with a second name: written in place, both names see it",
     [&] {
       writeOld("t.csv");
       fs::create_hard_link("t.csv", "other.csv");
     },
     TAVREL_TEXT("t"), "t.csv",
     [&] {
#if !defined(_WIN32)
       // On Windows this compares volume serial numbers, which Wine asks its
       // mount manager service for: under emulation that answers unreliably.
       EXPECT_TRUE(fs::equivalent("t.csv", "other.csv"));
#endif
       // A replaced t.csv would leave the old bytes under the other name.
       EXPECT_EQ(ReadBytes("other.csv"), newBytes);
     }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare();
    std::set<std::string> expectedNames = NamesUnder();
    EXPECT_TRUE(Table(cells).Save(c.path.c_str()));
    EXPECT_EQ(ReadBytes(c.saved), newBytes);
    c.check();
    expectedNames.insert(std::string("./") + c.saved);
    EXPECT_EQ(NamesUnder(), expectedNames);
    RemoveAll();
  }
}

TEST_F(WriterTest, LeavesTheTableUnchangedAndSavesTheSameFileTwice) {
  ZCSVTable table = Table({{TAVREL_TEXT("a"), TAVREL_TEXT("b\"c")}, {TAVREL_TEXT(""), TAVREL_TEXT("x\ny")}});
  table.SetSeparator(2);
  const ZChar* first = table.Get(0, 0);

  ASSERT_TRUE(table.Save(TAVREL_TEXT("t")));
  const Bytes once = ReadBytes("t.csv");
  ASSERT_TRUE(table.Save(TAVREL_TEXT("t")));
  EXPECT_EQ(ReadBytes("t.csv"), once);
  EXPECT_EQ(once.size(), 42u);

  EXPECT_EQ(table.MaxRows(), 2u);
  EXPECT_EQ(table.MaxColumns(), 2u);
  EXPECT_EQ(table.GetSeparatorID(), 2);
  EXPECT_EQ(table.Get(0, 0), first);
  EXPECT_EQ(ZText(table.Get(0, 0)), TAVREL_TEXT("a"));
  EXPECT_EQ(ZText(table.Get(0, 1)), TAVREL_TEXT("b\"c"));
  EXPECT_EQ(ZText(table.Get(1, 0)), TAVREL_TEXT(""));
  EXPECT_EQ(ZText(table.Get(1, 1)), TAVREL_TEXT("x\ny"));
}

// The file Save should write for `cells`, encoded one code unit at a time: the
// mark, every field quoted with its quotation marks doubled and line feeds as
// carriage returns, ';' between fields, a carriage return after every row.
Bytes ExpectedFile(const Cells& cells) {
  Bytes bytes = {0xFF, 0xFE};
  const auto put = [&bytes](ZChar unit) {
    bytes.push_back(static_cast<unsigned char>(unit & 0xFF));
    bytes.push_back(static_cast<unsigned char>(unit >> 8));
  };
  for (const std::vector<ZText>& row : cells) {
    for (size_t c = 0; c < row.size(); ++c) {
      if (c > 0) put(';');
      put('"');
      for (ZChar unit : row[c]) {
        if (unit == '"') put('"');
        put(unit == '\n' ? '\r' : unit);
      }
      put('"');
    }
    put('\r');
  }
  return bytes;
}

// `pattern` repeated to at least `units` code units.
ZText Repeated(const ZText& pattern, size_t units) {
  ZText text;
  while (text.size() < units) text += pattern;
  return text;
}

// How `written` differs from `expected`: compared by hand, a failure names a
// place instead of printing megabytes.
std::string Difference(const Bytes& written, const Bytes& expected) {
  const auto difference = std::mismatch(written.begin(), written.end(), expected.begin(), expected.end());
  return std::to_string(written.size()) + " bytes written, " + std::to_string(expected.size()) +
         " expected, first difference at byte " + std::to_string(difference.first - written.begin());
}

// Save encodes into blocks and writes them whole: a field must come out the
// same wherever a block ends in it, and a field may span several blocks.
TEST_F(WriterTest, WritesTablesLargerThanABlockExactly) {
  struct Case {
    std::string name;
    Cells cells;
  };
  const ZText mixed[] = {TAVREL_TEXT("Z\u00FCrich"),
                         ZText(),
                         TAVREL_TEXT("\u0391\u03B8\u03AE\u03BD\u03B1 \"x\""),
                         TAVREL_TEXT("two\nlines"),
                         TAVREL_TEXT("\U0001F600\r\n"),
                         TAVREL_TEXT("\"")};
  Cells rows(40000);
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t c = 0; c < 3; ++c) rows[r].push_back(mixed[(r * 5 + c) % std::size(mixed)]);
  }
  std::vector<Case> cases = {
      {"one cell of 2.5 MB without quotation marks or line feeds",
       Cells{{Repeated(TAVREL_TEXT("Z\u00FCrich \u0391\u03B8\u03AE\u03BD\u03B1 \U0001F600 "), 1250000)}}},
      {"40,000 rows of mixed cells", rows},
  };
  // Escapes every few units, behind prefixes of each length up to the escaped
  // pattern's 9 units, so that every place in the pattern meets a block's end.
  for (size_t shift = 0; shift < 9; ++shift) {
    cases.push_back({"quotation marks and line feeds after " + std::to_string(shift) + " units",
                     Cells{{ZText(shift, ZChar('p')), Repeated(TAVREL_TEXT("ab\"\n\"\"c"), 900000)}}});
  }
  for (const Case& c : cases) {
    ASSERT_TRUE(Table(c.cells).Save(TAVREL_TEXT("big"))) << c.name;
    const Bytes written = ReadBytes("big.csv");
    EXPECT_TRUE(written == ExpectedFile(c.cells))
        << c.name << ": " << Difference(written, ExpectedFile(c.cells));
  }
}

// Cells of every length up to five groups of eight units, with a quotation
// mark or a line feed at each place, alone or beside another: short cells
// move as two overlapping words, longer ones are searched eight units at a
// time and then in their last eight; a cell with escapes goes unit by unit
// below two groups, run by run from there. The other units are near misses,
// each sharing a byte with a unit that is escaped.
TEST(WriterEncodingTest, EscapesAQuoteOrLineFeedAtEveryPlaceOfACell) {
  const ZChar nearMisses[] = {0x2222, 0x0A0A, 0x220A, 0x0A22, 0x2200, 0x0A00,
                              0x0D,   0x3B,   0x23,   0x0B,   0x0122, 0x010A};
  const ZChar escaped[] = {0x22, 0x0A};
  for (size_t length = 0; length <= 40; ++length) {
    ZText plain(length, 0);
    for (size_t i = 0; i < length; ++i) plain[i] = nearMisses[(i * 5 + length) % std::size(nearMisses)];
    std::vector<ZText> variants = {plain};
    for (const ZChar unit : escaped) {
      for (size_t at = 0; at < length; ++at) {
        ZText once = plain;
        once[at] = unit;
        variants.push_back(once);
        // A second one: at the end, or next to the first.
        ZText twice = once;
        twice[at + 1 < length ? at + 1 : 0] = escaped[at % 2];
        variants.push_back(twice);
      }
    }
    for (const ZText& cell : variants) {
      // Between a short cell and a long one, and alone in its row.
      const Cells cells = {{TAVREL_TEXT("a"), cell, ZText(17, ZChar('z'))}, {cell, ZText(), ZText()}};
      const Bytes written = Encoded(cells);
      EXPECT_TRUE(written == ExpectedFile(cells))
          << "length " << length << ": " << Difference(written, ExpectedFile(cells));
    }
  }
}

// Save writes whole blocks of NWriter::kBlockUnits units. A row whose fields
// could take at most a block is encoded in one go, what passes the block's
// end going on into the next; one that could take more goes field by field,
// and a field that could take more than a block goes in runs across blocks.
// Cells on both sides of each of these sizes, escaped at both ends and in the
// middle.
TEST(WriterEncodingTest, WritesCellsAroundTheBlockSizeExactly) {
  const size_t blockUnits = NWriter::kBlockUnits;
  // A field of n units could take 2n + 2, its row 2n + 4 with its carriage return.
  const size_t largestRowInABlock = (blockUnits - 4) / 2;
  const size_t largestFieldInABlock = (blockUnits - 2) / 2;
  const size_t lengths[] = {largestRowInABlock - 1,
                            largestRowInABlock,
                            largestRowInABlock + 1,
                            largestFieldInABlock,
                            largestFieldInABlock + 1,
                            blockUnits - 1,
                            blockUnits,
                            blockUnits + 1};
  for (const size_t length : lengths) {
    ZText escapedAtBothEnds = Repeated(TAVREL_TEXT("Z\u00FCrich "), length).substr(0, length);
    escapedAtBothEnds.front() = '"';
    escapedAtBothEnds[length / 2] = '\n';
    escapedAtBothEnds.back() = '"';
    // Quotation marks only: the field takes all the room it could.
    const ZText quotes(length, ZChar('"'));
    for (const ZText& cell : {escapedAtBothEnds, quotes}) {
      // One column, so that each row is its one field: after a short row, then after itself.
      const Cells cells = {{TAVREL_TEXT("before")}, {cell}, {cell}, {TAVREL_TEXT("x\"y")}};
      const Bytes written = Encoded(cells);
      EXPECT_TRUE(written == ExpectedFile(cells))
          << "length " << length << (cell == quotes ? ", quotation marks" : "") << ": "
          << Difference(written, ExpectedFile(cells));
    }
  }
}

// A block ends at every place in a row: rows of seven units after a first row
// of each length up to seven.
TEST(WriterEncodingTest, WritesRowsAcrossBlockEndsExactly) {
  const size_t blockUnits = NWriter::kBlockUnits;
  for (size_t shift = 0; shift < 7; ++shift) {
    Cells cells = {{ZText(shift, ZChar('p'))}};
    // "a""b" and a carriage return.
    cells.resize(blockUnits / 7 + 2, {TAVREL_TEXT("a\"b")});
    const Bytes written = Encoded(cells);
    EXPECT_TRUE(written == ExpectedFile(cells))
        << "shift " << shift << ": " << Difference(written, ExpectedFile(cells));
  }
}

#if !defined(_WIN32)
// POSIX only: UTF-8 file names, FIFOs, and devices reached through symbolic links.

// A path with an unpaired surrogate has no UTF-8 name (on Windows it is a valid name).
TEST_F(WriterTest, RefusesAPathWithoutAUtf8Name) {
  EXPECT_FALSE(ZCSVTable(1, 1).Save((ZText(TAVREL_TEXT("t")) + ZChar(0xD83D)).c_str()));
  EXPECT_TRUE(Listing().empty());
}

// A FIFO without a reader does not open for writing, so Save fails at once
// rather than wait for one.
TEST_F(WriterTest, RefusesAFifoWithoutWaitingForAReader) {
  ASSERT_EQ(mkfifo("pipe.csv", 0600), 0);
  // Should Save wait after all, end the process rather than hang the suite.
  alarm(60);
  EXPECT_FALSE(ZCSVTable(1, 1).Save(TAVREL_TEXT("pipe")));
  alarm(0);
  EXPECT_TRUE(fs::is_fifo("pipe.csv"));
}

// A FIFO with a reader is written like a file; here the reader is a thread
// that takes the bytes as they come, so that Save never waits for room long.
class ZFifoReader {
 public:
  explicit ZFifoReader(const char* name)
      : mName(name), mDescriptor(open(name, O_RDONLY | O_NONBLOCK)), mReader([this] { Drain(); }) {}

  // Everything written into the FIFO once its writer has closed it. A writer
  // comes and goes here too, so that the reader stops even if Save never came.
  Bytes Written() {
    const int writer = open(mName.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) close(writer);
    mReader.join();
    close(mDescriptor);
    return mBytes;
  }

 private:
  // Reads until the FIFO is empty and without a writer. A reader opened without
  // waiting sees no hang-up before a writer has come and gone.
  void Drain() {
    pollfd watch = {mDescriptor, POLLIN, 0};
    unsigned char block[1 << 16];
    while (poll(&watch, 1, -1) >= 0 || errno == EINTR) {
      const ssize_t got = read(mDescriptor, block, sizeof block);
      if (got == 0) return;
      if (got > 0) mBytes.insert(mBytes.end(), block, block + got);
      if (got < 0 && errno != EAGAIN && errno != EINTR) return;
    }
  }

  std::string mName;
  int mDescriptor;
  Bytes mBytes;
  std::thread mReader;
};

TEST_F(WriterTest, WritesIntoAFifoWithAReader) {
  Cells manyRows(30000, {TAVREL_TEXT("Z\u00FCrich"), TAVREL_TEXT("two\nlines \"quoted\"")});
  const struct {
    const char* name;
    Cells cells;
  } cases[] = {
      {"one cell", Cells{{TAVREL_TEXT("a")}}},
      {"no rows", Cells()},
      {"more than a pipe holds and than one block", manyRows},
  };
  // Should Save wait after all, end the process rather than hang the suite.
  alarm(60);
  for (const auto& c : cases) {
    ASSERT_EQ(mkfifo("pipe.csv", 0600), 0) << c.name;
    ZFifoReader reader("pipe.csv");
    EXPECT_TRUE(Table(c.cells).Save(TAVREL_TEXT("pipe"))) << c.name;
    const Bytes written = reader.Written();
    EXPECT_TRUE(written == ExpectedFile(c.cells)) << c.name << ": " << written.size() << " bytes written";
    RemoveAll();
  }
  alarm(0);
}

// Character devices are written like files.
TEST_F(WriterTest, WritesToACharacterDevice) {
  if (!fs::exists("/dev/null")) GTEST_SKIP() << "no /dev/null";
  fs::create_symlink("/dev/null", "null.csv");
  EXPECT_TRUE(ZCSVTable(1, 1).Save(TAVREL_TEXT("null")));
}

// A full disk must not pass for success, whether it shows while rows are
// written (a large table) or only when the buffer is flushed on close.
TEST_F(WriterTest, ReportsAFullDevice) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  fs::create_symlink("/dev/full", "full.csv");
  struct Case {
    const char* name;
    std::function<ZCSVTable()> build;
  };
  const Case cases[] = {
      {"byte-order mark only", [] { return ZCSVTable(); }},
      {"one small cell", [] { return ZCSVTable(1, 1); }},
      {"a megabyte of rows",
       [] {
         ZCSVTable table(1024, 1);
         const ZText cell(511, ZChar('x'));
         for (uint32_t r = 0; r < 1024; ++r) table.Set(r, 0, cell.c_str());
         return table;
       }},
  };
  for (const Case& c : cases) EXPECT_FALSE(c.build().Save(TAVREL_TEXT("full"))) << c.name;
}

// Where no new file may take the name, Save writes the file in place; a file
// it may not write it refuses, as it always has. Saved as another user than
// root, whom no permission stops.
TEST_F(WriterTest, WritesInPlaceWhereNoNewFileMayTakeTheName) {
  const passwd* nobody = getpwnam("nobody");
  if (geteuid() != 0 || nobody == nullptr)
    GTEST_SKIP() << "needs root and a user nobody, to save as another user";
  // The other user must reach the working directory.
  fs::permissions(".", fs::perms(0755));
  const Cells cells = {{TAVREL_TEXT("new")}};
  const Bytes oldBytes(1000, 'x'), newBytes = Encoded(cells);
  struct Case {
    const char* name;
    mode_t directoryMode;
    mode_t fileMode;  // of the old file; 0 for none
    bool saved;
  };
  const Case cases[] = {
      {"read-only directory, writable file", 0555, 0666, true},
      {"sticky directory, another user's writable file", 01777, 0666, true},
      {"read-only file", 0777, 0444, false},
      {"read-only directory, no file", 0555, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::create_directory("d");
    ino_t oldInode = 0;
    if (c.fileMode != 0) {
      std::ofstream("d/t.csv", std::ios::binary).write(reinterpret_cast<const char*>(oldBytes.data()), 1000);
      chmod("d/t.csv", c.fileMode);
      oldInode = Inode("d/t.csv");
    }
    chmod("d", c.directoryMode);
    ZCSVTable table = Table(cells);
    const int status = NTableFiles::RunInChild([&] {
      if (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(2);
      if (!table.Save(TAVREL_TEXT("d/t"))) _exit(1);
    });
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 2) << "could not become nobody";
    EXPECT_EQ(WEXITSTATUS(status) == 0, c.saved);
    const std::set<std::string> names = NamesUnder();
    if (c.fileMode == 0) {
      EXPECT_EQ(names, (std::set<std::string>{"./d"}));
    } else {
      EXPECT_EQ(ReadBytes("d/t.csv"), c.saved ? newBytes : oldBytes);
      EXPECT_EQ(Inode("d/t.csv"), oldInode);
      EXPECT_EQ(names, (std::set<std::string>{"./d", "./d/t.csv"}));
    }
    RemoveAll();
  }
}

// A tmpfs of `megabytes` mounted on the directory `name`, which it makes,
// and unmounted when this goes; mounted() tells whether the system let it be.
class ZSmallDisk {
 public:
  ZSmallDisk(const char* name, int megabytes) : mName(name) {
    fs::create_directory(name);
    const std::string size = "size=" + std::to_string(megabytes) + "m";
    mMounted = mount("tavrel-test", name, "tmpfs", 0, size.c_str()) == 0;
    mError = errno;
  }
  ~ZSmallDisk() {
    if (mMounted) umount2(mName.c_str(), MNT_DETACH);
  }

  bool mounted() const { return mMounted; }
  int error() const { return mError; }

 private:
  std::string mName;
  bool mMounted;
  int mError;
};

// A disk too full for the new file: Save returns false, and the old file
// stays byte for byte with nothing beside it. The new file needs room beside
// the old one until it replaces it.
TEST_F(WriterTest, LeavesTheOldFileWholeWhenTheDiskFills) {
  const ZSmallDisk disk("small", 1);
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(disk.error());
  const struct {
    const char* name;
    size_t oldBytes;
    size_t cellUnits;  // of the new table's one cell
  } cases[] = {
      {"a new file larger than the disk", 1000, 1500000},
      {"old and new each fit alone, not both", 600000, 300000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes oldBytes(c.oldBytes, 'x');
    std::ofstream("small/t.csv", std::ios::binary)
        .write(reinterpret_cast<const char*>(oldBytes.data()), c.oldBytes);
    EXPECT_FALSE(Table({{ZText(c.cellUnits, ZChar('n'))}}).Save(TAVREL_TEXT("small/t")));
    EXPECT_TRUE(ReadBytes("small/t.csv") == oldBytes);
    EXPECT_EQ(NamesUnder(), (std::set<std::string>{"./small", "./small/t.csv"}));
  }
}

// A process killed while it saves a large table over a file, at moments spread
// over the save and past its end: the file holds the old bytes or the new
// ones, whole, and at most the save's own new file stays beside it.
TEST_F(WriterTest, SaveKilledAtAnyMomentLeavesTheOldFileOrTheNew) {
  const uint32_t rows = 50000, columns = 8;
  ZCSVTable table(rows, columns);
  for (uint32_t r = 0; r < rows; ++r) {
    for (uint32_t c = 0; c < columns; ++c) table.Set(r, c, NTableFiles::Widen(std::to_string(r * c)).c_str());
  }
  const std::string oldBytes(5000, 'x');
  const auto saveInAChild = [&table, &oldBytes](std::chrono::microseconds killAfter) {
    std::ofstream("t.csv", std::ios::binary) << oldBytes;
    return NTableFiles::RunInChild([&table] { table.Save(TAVREL_TEXT("t")); }, killAfter);
  };
  // Not killed: the new bytes, and how long a save in a child takes.
  const auto start = std::chrono::steady_clock::now();
  const int status = saveInAChild(std::chrono::microseconds::max());
  const auto saveTakes =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const std::string newBytes = NTableFiles::FileBytes("t.csv");
  ASSERT_GT(newBytes.size(), 5000000u);
  // 24 moments from the start to a fifth past the end.
  const int kMoments = 24, kMomentsInTheSave = 20;
  for (int moment = 0; moment < kMoments; ++moment) {
    const auto killAfter = saveTakes * moment / kMomentsInTheSave;
    saveInAChild(killAfter);
    NTableFiles::ExpectWholeAfterStop(".", "t.csv", oldBytes, newBytes,
                                      "killed after " + std::to_string(killAfter.count()) +
                                          " µs of a save that takes " + std::to_string(saveTakes.count()));
  }
}

#endif  // !defined(_WIN32)

struct RoundTripCase {
  const char* name;
  Cells saved;
  Cells loaded;
};

TEST_F(WriterTest, LoadReadsBackWhatSaveWrote) {
  const RoundTripCase cases[] = {
      {"one empty cell", Cells{{ZText()}}, Cells{{ZText()}}},
      {"a b", Cells{{TAVREL_TEXT("a"), TAVREL_TEXT("b")}}, Cells{{TAVREL_TEXT("a"), TAVREL_TEXT("b")}}},
      {"quotation marks", Cells{{TAVREL_TEXT("a\"b"), TAVREL_TEXT("\"\"")}},
       Cells{{TAVREL_TEXT("a\"b"), TAVREL_TEXT("\"\"")}}},
      {"separator in a cell", Cells{{TAVREL_TEXT("a;b"), TAVREL_TEXT("c")}},
       Cells{{TAVREL_TEXT("a;b"), TAVREL_TEXT("c")}}},
      {"line breaks in cells", Cells{{TAVREL_TEXT("x\ny"), TAVREL_TEXT("x\ry"), TAVREL_TEXT("x\r\ny")}},
       Cells{{TAVREL_TEXT("x\ny"), TAVREL_TEXT("x\ny"), TAVREL_TEXT("x\n\ny")}}},
      {"units beyond ASCII", Cells{{TAVREL_TEXT("\U0001F600"), TAVREL_TEXT("\u010A\u200A\u0A05")}},
       Cells{{TAVREL_TEXT("\U0001F600"), TAVREL_TEXT("\u010A\u200A\u0A05")}}},
      {"two rows", Cells{{TAVREL_TEXT("a"), TAVREL_TEXT("b\"c")}, {TAVREL_TEXT(""), TAVREL_TEXT("x\ny")}},
       Cells{{TAVREL_TEXT("a"), TAVREL_TEXT("b\"c")}, {TAVREL_TEXT(""), TAVREL_TEXT("x\ny")}}},
      {"three rows without cells", Cells(3), Cells(3, {ZText()})},
      // Not read back as saved: the record pattern takes the second quotation
      // mark of the empty field as the opening of a quoted field.
      {"empty cell before ;", Cells{{ZText(), TAVREL_TEXT(";")}}, Cells{{TAVREL_TEXT(";"), ZText()}}},
  };
  for (const RoundTripCase& c : cases) {
    ZCSVTable saved = Table(c.saved);
    saved.SetSeparator(0);  // ignored by Save
    ASSERT_TRUE(saved.Save(TAVREL_TEXT("t"))) << c.name;
    ZCSVTable loaded;
    EXPECT_TRUE(loaded.Load(TAVREL_TEXT("t.csv"))) << c.name;
    EXPECT_EQ(CellsOf(loaded), c.loaded) << c.name;
  }
}

TEST_F(WriterTest, ATableWithoutRowsDoesNotLoadBack) {
  ASSERT_TRUE(ZCSVTable().Save(TAVREL_TEXT("t")));
  ZCSVTable loaded = NTableFiles::MarkedTable();
  const Cells before = CellsOf(loaded);
  EXPECT_FALSE(loaded.Load(TAVREL_TEXT("t.csv")));
  EXPECT_EQ(CellsOf(loaded), before);
}

}  // namespace
