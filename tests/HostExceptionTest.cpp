// A Windows host, linked as USING.txt says, catches what Tavrel.dll lets
// through: std::bad_alloc when memory runs out and the containers' length
// errors. Both modules must share the compiler's runtime for the host's catch
// to see an exception thrown in the DLL.

#include <Tavrel/Tavrel.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Takes all the address space a 32-bit process has left but `room` bytes
// (kept in one piece), so that the heap cannot grow by more than that until
// the limit is destroyed. The space is reserved, never committed: it costs no
// memory.
class AddressSpaceLimit {
 public:
  explicit AddressSpaceLimit(size_t room) {
    // Recording a reservation must not allocate once the space is taken.
    mReserved.reserve(kMostReservations);
    void* kept = VirtualAlloc(nullptr, room, MEM_RESERVE, PAGE_NOACCESS);
    // The largest pieces first, then ever smaller ones, down to the 64 KiB
    // granule of reservations. VirtualAlloc finds the space itself; the free
    // regions VirtualQuery shows need not be all there is (Wine keeps space
    // of its own that it hands out).
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    for (size_t size = size_t(1) << 30; size >= system.dwAllocationGranularity; size /= 2) {
      while (mReserved.size() < kMostReservations) {
        void* reserved = VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS);
        if (reserved == nullptr) break;
        mReserved.push_back(reserved);
      }
    }
    if (kept != nullptr) VirtualFree(kept, 0, MEM_RELEASE);
  }
  ~AddressSpaceLimit() {
    for (void* reserved : mReserved) VirtualFree(reserved, 0, MEM_RELEASE);
  }
  AddressSpaceLimit(const AddressSpaceLimit&) = delete;
  AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

 private:
  static constexpr size_t kMostReservations = 4096;
  std::vector<void*> mReserved;
};

constexpr size_t kRoom = 8 << 20;

// A file in the temporary folder, removed with the object.
class ScratchFile {
 public:
  ScratchFile(const char* name, const std::string& bytes)
      : mPath(std::filesystem::temp_directory_path() / name) {
    std::ofstream(mPath, std::ios::binary) << bytes;
  }
  ~ScratchFile() { std::filesystem::remove(mPath); }
  const wchar_t* Path() const { return mPath.c_str(); }

 private:
  std::filesystem::path mPath;
};

std::vector<std::wstring> RowOf(ZCSVTable& table, uint32_t row) {
  std::vector<std::wstring> cells;
  for (uint32_t column = 0; column < table.MaxColumns(); ++column) cells.push_back(table.Get(row, column));
  return cells;
}

// MinGW-w64's runtime allocates a little memory the first time the process,
// and each thread, throws an exception, and ends the process when there is
// none left; a host that must survive running out of memory throws one early,
// as USING.txt says. So does each test here.
class HostExceptionTest : public testing::Test {
 protected:
  void SetUp() override {
    // The DLL that ships is 32-bit. A 64-bit process has terabytes of address
    // space, too much to take up (Wine keeps a byte for each page reserved),
    // and no row a uint32_t can ask for is too long for its vectors.
    if (sizeof(void*) > 4) GTEST_SKIP() << "runs out of memory in a 32-bit process only";
    try {
      throw std::runtime_error("the runtime's first exception");
    } catch (const std::runtime_error&) {
    }
  }
};

TEST_F(HostExceptionTest, BadAllocFromInitReachesTheHost) {
  ZCSVTable table(1, 1);
  AddressSpaceLimit limit(kRoom);
  // 10 million cells take far more than the room left.
  EXPECT_THROW(table.Init(1, 10000000), std::bad_alloc);
  // Init had discarded the rows before its first row failed.
  EXPECT_TRUE(table.IsEmpty());
  table.Init(2, 2);
  EXPECT_TRUE(table.Set(1, 1, L"after"));
  EXPECT_EQ(std::wstring(table.Get(1, 1)), L"after");
}

TEST_F(HostExceptionTest, LengthErrorFromInitReachesTheHost) {
  // A row of 100 million cells is more than a 32-bit process's vector can hold
  // (at most 2^31 bytes).
  ZCSVTable table(1, 1);
  EXPECT_THROW(table.Init(1, 100000000), std::length_error);
  EXPECT_TRUE(table.IsEmpty());
  table.Init(1, 1);
  EXPECT_TRUE(table.Set(0, 0, L"after"));
}

// Rows of a million cells: a row's block of cells is megabytes.
constexpr uint32_t kWideColumns = 1000000;
constexpr size_t kWideRowBytes = kWideColumns * sizeof(std::wstring);

TEST_F(HostExceptionTest, BadAllocFromAddRowAddsNoRow) {
  ZCSVTable table(1, kWideColumns);
  ASSERT_TRUE(table.Set(0, kWideColumns - 1, L"last"));
  {
    AddressSpaceLimit limit(kRoom);
    EXPECT_THROW(table.AddRow(), std::bad_alloc);
  }
  EXPECT_EQ(table.MaxRows(), 1u);
  EXPECT_EQ(std::wstring(table.Get(0, kWideColumns - 1)), L"last");
  table.AddRow();
  EXPECT_EQ(table.MaxRows(), 2u);
}

TEST_F(HostExceptionTest, BadAllocFromAddColumnLeavesEveryRowAsLongAsTheFirst) {
  ZCSVTable table(2, kWideColumns);
  ASSERT_TRUE(table.Set(1, kWideColumns - 1, L"last"));
  {
    // Widening a row moves it into a block twice as large. The room takes the
    // first row's; the second's fits neither in what is left of it nor where
    // the first row's old block was, so the first row gives its cell back.
    AddressSpaceLimit limit(kWideRowBytes * 5 / 2);
    EXPECT_THROW(table.AddColumn(), std::bad_alloc);
  }
  EXPECT_EQ(table.MaxColumns(), kWideColumns);
  EXPECT_EQ(std::wstring(table.Get(1, kWideColumns - 1)), L"last");
  table.AddColumn();
  EXPECT_EQ(table.MaxColumns(), kWideColumns + 1);
  EXPECT_TRUE(table.Set(1, kWideColumns, L"new"));
}

TEST_F(HostExceptionTest, BadAllocFromLoadReachesTheHostAndKeepsTheTable) {
  const ScratchFile earlier("tavrel-host-earlier.csv", "a;b\nc;d\n");
  const ScratchFile later("tavrel-host-later.csv", "x;y;z\n");
  // A line of 8 million units: its text outgrows the room in blocks of
  // megabytes. (Filling the room with small blocks instead, such as rows of
  // empty cells, leaves nothing for Wine itself, which then crashes at times.)
  const ScratchFile large("tavrel-host-large.csv", std::string(8000000, 'x') + "\n");

  ZCSVTable table;
  ASSERT_TRUE(table.Load(earlier.Path()));
  {
    AddressSpaceLimit limit(kRoom);
    EXPECT_THROW(table.Load(large.Path()), std::bad_alloc);
  }
  ASSERT_EQ(table.MaxRows(), 2u);
  EXPECT_EQ(RowOf(table, 0), (std::vector<std::wstring>{L"a", L"b"}));
  EXPECT_EQ(RowOf(table, 1), (std::vector<std::wstring>{L"c", L"d"}));

  ASSERT_TRUE(table.Load(later.Path()));
  ASSERT_EQ(table.MaxRows(), 1u);
  EXPECT_EQ(RowOf(table, 0), (std::vector<std::wstring>{L"x", L"y", L"z"}));
}

}  // namespace
