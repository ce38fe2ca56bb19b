// Load refuses what it could never finish: a table larger than the process can
// obtain, before building it, and inputs that may never end.

#include <Tallis/Logging.h>
#include <Tavrel/Tavrel.h>
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "Tavrel/BlockLoader.h"
#include "Tavrel/Load.h"
#include "tests/LogRecords.h"
#include "tests/TableFiles.h"

namespace {

using NTableFiles::Cells;
using NTableFiles::CellsOf;
using NTableFiles::MarkedTable;
using NTableFiles::ScratchDirectory;
using NTableFiles::Widen;

std::string Repeat(const std::string& piece, size_t times) {
  std::string text;
  text.reserve(piece.size() * times);
  for (size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// Files of a few hundred kilobytes whose rectangle, every row as wide as the
// first, would take a terabyte or more.
struct ZHugeShape {
  const char* what;
  std::string bytes;
};

std::vector<ZHugeShape> HugeShapes() {
  return {
      {"a wide first line over many short lines", Repeat(";", 200000) + "\n" + Repeat("x\n", 200000)},
      {"many empty lines under a wide header", Repeat(";", 20000) + "\n" + Repeat("\n", 580000)},
      {"a long run of separators in the last line",
       Repeat(";", 100000) + "\n" + Repeat("x\n", 200000) + Repeat(";", 100000) + "\n"},
  };
}

// What a refusal of a table too large leaves: `table` as MarkedTable made it,
// the exception thrown, and one message logged.
struct ZRefusal {
  bool threw = false;
  bool tableUnchanged = false;
  std::vector<NLogRecords::Record> logged;
};

ZRefusal LoadRefused(const ZText& path) {
  ZRefusal refusal;
  Logging::Initialize(NLogRecords::Collect, &refusal.logged);
  ZCSVTable table = MarkedTable();
  try {
    table.Load(path.c_str());
  } catch (const std::bad_alloc&) {
    refusal.threw = true;
  }
  Logging::Shutdown();
  ZCSVTable marked = MarkedTable();
  refusal.tableUnchanged = CellsOf(table) == CellsOf(marked);
  return refusal;
}

void ExpectRefusedAsTooLarge(const ZRefusal& refusal, const std::string& what) {
  EXPECT_TRUE(refusal.threw) << what;
  EXPECT_TRUE(refusal.tableUnchanged) << what;
  ASSERT_EQ(refusal.logged.size(), 1u) << what;
  const ZText prefix = TAVREL_TEXT("Table too large: ");
  EXPECT_EQ(refusal.logged[0].text.compare(0, prefix.size(), prefix), 0) << what;
  EXPECT_EQ(refusal.logged[0].code, 257u) << what;
}

#if !defined(_WIN32)
// The bytes of address space the process has mapped now.
uint64_t MappedBytes() {
  unsigned long pages = 0;
  FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm != nullptr) {
    if (std::fscanf(statm, "%lu", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  return uint64_t(pages) * uint64_t(sysconf(_SC_PAGESIZE));
}

uint64_t PeakResidentBytes() {
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return uint64_t(usage.ru_maxrss) * 1024;
}

// In a child process whose address space is limited to what it has mapped and
// `headroom` bytes more, loads `path`, a file of `fileBytes`, and ends with 0
// when the Load was refused as too large before it took more memory than the
// file's size and 32 MB (the first row and its fields, and a sanitizer's own
// share); else with 1, having said why.
void LoadUnderLimit(const ZText& path, uint64_t fileBytes, uint64_t headroom) {
  const uint64_t limit = MappedBytes() + headroom;
  struct rlimit addressSpace = {limit, limit};
  if (setrlimit(RLIMIT_AS, &addressSpace) != 0) std::exit(2);
  const uint64_t before = PeakResidentBytes();
  const ZRefusal refusal = LoadRefused(path);
  const uint64_t grown = PeakResidentBytes() - before;
  bool refused = refusal.threw && refusal.tableUnchanged && refusal.logged.size() == 1;
  if (!refused) std::fprintf(stderr, "not refused as too large\n");
  // The matcher alone keeps every token of the text before the table is built.
  const bool tokensKept = NLoad::kSplit == NBlockLoader::ZSplit::kMatcher;
  if (!tokensKept && grown > fileBytes + (32 << 20)) {
    std::fprintf(stderr, "peak grew by %llu bytes\n", static_cast<unsigned long long>(grown));
    refused = false;
  }
  std::exit(refused ? 0 : 1);
}

// Each shape in a child process, under an address-space limit of 1 GiB, and
// under one beyond the machine's memory and swap, which then bounds the
// table: either way the refusal comes before the rows are padded.
TEST(LoadLimitsDeathTest, HugeTableIsRefusedBeforeItIsBuilt) {
  ScratchDirectory directory;
  for (const ZHugeShape& shape : HugeShapes()) {
    const ZText path = directory.Write(TAVREL_TEXT("huge.csv"), shape.bytes);
    const uint64_t beyondMemory = uint64_t(1) << 46;
    for (const uint64_t headroom : {uint64_t(1) << 30, beyondMemory}) {
      EXPECT_EXIT(LoadUnderLimit(path, shape.bytes.size(), headroom), ::testing::ExitedWithCode(0), "")
          << shape.what << ", headroom " << headroom;
    }
  }
}
#endif

// In process, where no limit can be set: each shape's rectangle is beyond
// what any process can obtain, a 32-bit one above all.
TEST(LoadLimitsTest, HugeTableIsRefusedWithTheTableUnchanged) {
  ScratchDirectory directory;
  for (const ZHugeShape& shape : HugeShapes()) {
    ExpectRefusedAsTooLarge(LoadRefused(directory.Write(TAVREL_TEXT("huge.csv"), shape.bytes)), shape.what);
  }
}

// Rows shorter than the first are padded once the table is known to fit,
// after asking the system what the process can obtain (above 32 MiB).
TEST(LoadLimitsTest, TableThatFitsIsPaddedToTheFirstRowsWidth) {
  const size_t columns = 2000;
  const size_t rows = 1000;
  std::string bytes = Repeat(";", columns - 1) + "\n";
  for (size_t row = 1; row < rows; ++row) bytes += std::to_string(row) + (row % 2 ? ";x\n" : "\n");
  ScratchDirectory directory;
  ZCSVTable table;
  ASSERT_TRUE(table.Load(directory.Write(TAVREL_TEXT("wide.csv"), bytes).c_str()));
  EXPECT_EQ(table.MaxRows(), rows);
  EXPECT_EQ(table.MaxColumns(), columns);
  EXPECT_EQ(ZText(table.Get(rows - 1, 0)), Widen(std::to_string(rows - 1)));
  EXPECT_EQ(ZText(table.Get(rows - 1, 1)), TAVREL_TEXT("x"));
  EXPECT_EQ(ZText(table.Get(rows - 2, 1)), ZText());
  EXPECT_EQ(table.Set(rows - 1, columns - 1, TAVREL_TEXT("last")), true);
  EXPECT_EQ(ZText(table.Get(rows - 1, columns - 1)), TAVREL_TEXT("last"));
}

// Only the last line is wide: the record beyond the first's width stops the
// Load as ever, and the table is small.
TEST(LoadLimitsTest, WideLastLineUnderANarrowFirstStopsTheLoad) {
  ScratchDirectory directory;
  ZCSVTable table = MarkedTable();
  const std::string bytes = Repeat("x\n", 200000) + Repeat(";", 200000) + "\n";
  EXPECT_FALSE(table.Load(directory.Write(TAVREL_TEXT("last.csv"), bytes).c_str()));
  EXPECT_EQ(table.MaxRows(), 200001u);
  EXPECT_EQ(table.MaxColumns(), 1u);
}

// Inputs that are no file of text: refused at once, with a message, the
// table unchanged.
TEST(LoadLimitsTest, DirectoriesAndCharacterDevicesAreRefusedWithAMessage) {
  ScratchDirectory directory;
  struct Case {
    ZText path;
    ZText message;
  };
  std::vector<Case> cases;
#if defined(_WIN32)
  cases.push_back({TAVREL_TEXT("NUL"), TAVREL_TEXT("Cannot load a character device: NUL\n")});
#else
  cases.push_back(
      {Widen(directory.Name()), TAVREL_TEXT("Cannot load a directory: ") + Widen(directory.Name())});
  for (const char* device : {"/dev/zero", "/dev/null", "/dev/urandom"}) {
    if (std::filesystem::exists(device)) {
      cases.push_back({Widen(device), TAVREL_TEXT("Cannot load a character device: ") + Widen(device)});
    }
  }
  for (Case& c : cases) c.message += TAVREL_TEXT("\n");
#endif
  for (const Case& c : cases) {
    std::vector<NLogRecords::Record> logged;
    Logging::Initialize(NLogRecords::Collect, &logged);
    ZCSVTable table = MarkedTable();
    EXPECT_FALSE(table.Load(c.path.c_str()));
    Logging::Shutdown();
    ZCSVTable marked = MarkedTable();
    EXPECT_EQ(CellsOf(table), CellsOf(marked));
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].text, c.message);
  }
}

}  // namespace
