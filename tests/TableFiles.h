// Helpers for the tests of loading and saving: tables as nested vectors, files in a
// scratch directory named by UTF-16 paths, and what a stopped save leaves behind.

#ifndef TAVREL_TESTS_TABLEFILES_H_
#define TAVREL_TESTS_TABLEFILES_H_

#include <Tavrel/Tavrel.h>
#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/File/File.h"

namespace NTableFiles {

typedef std::vector<std::vector<ZText>> Cells;

// Every cell of `table`, row by row.
inline Cells CellsOf(ZCSVTable& table) {
  Cells cells(table.MaxRows());
  for (uint32_t row = 0; row < table.MaxRows(); ++row) {
    for (uint32_t column = 0; column < table.MaxColumns(); ++column) {
      cells[row].push_back(table.Get(row, column));
    }
  }
  return cells;
}

// A 3 x 3 table whose cells name their places, to show that a failed Load
// leaves a table alone.
inline ZCSVTable MarkedTable() {
  ZCSVTable table(3, 3);
  for (uint32_t row = 0; row < 3; ++row) {
    for (uint32_t column = 0; column < 3; ++column) {
      const ZChar text[] = {ZChar('0' + row), ZChar('0' + column), 0};
      table.Set(row, column, text);
    }
  }
  return table;
}

// `text` as UTF-16 bytes after the mark of that byte order.
inline std::string Utf16File(const ZText& text, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (ZChar unit : text) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

// ASCII text as UTF-16.
inline ZText Widen(const std::string& ascii) { return ZText(ascii.begin(), ascii.end()); }

// A scratch directory, removed with its files at the end of the test.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    const auto unique = std::to_string(std::random_device()());
    mName = (std::filesystem::temp_directory_path() / ("tavrel-test-" + unique)).string();
    EXPECT_TRUE(std::filesystem::create_directory(mName)) << mName;
  }
  ~ScratchDirectory() { std::filesystem::remove_all(mName); }

  // The UTF-16 path of `name` inside the directory.
  ZText Path(const ZText& name) const { return Widen(mName) + TAVREL_TEXT("/") + name; }

  // Writes `bytes` to the file `name` and returns its UTF-16 path.
  ZText Write(const ZText& name, const std::string& bytes) const {
    const ZText path = Path(name);
    NFile::ZFileName file;
    EXPECT_TRUE(NFile::ToFileName(path, &file));
    std::ofstream out(file.c_str(), std::ios::binary);
    out.write(bytes.data(), bytes.size());
    EXPECT_TRUE(out.good()) << file;
    return path;
  }

  const std::string& Name() const { return mName; }

 private:
  std::string mName;
};

// The bytes of the file at `path`; empty when there is none.
inline std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// True when `name` is one a save gives the new file of `target` while it
// writes it: "." target "." twelve of a-z and 2-7 ".tmp".
inline bool IsTemporaryName(const std::string& name, const std::string& target) {
  const std::string start = "." + target + ".", end = ".tmp";
  const size_t randomUnits = 12;
  if (name.size() != start.size() + randomUnits + end.size()) return false;
  if (name.compare(0, start.size(), start) != 0 ||
      name.compare(name.size() - end.size(), end.size(), end) != 0)
    return false;
  for (size_t i = start.size(); i < start.size() + randomUnits; ++i) {
    if (!((name[i] >= 'a' && name[i] <= 'z') || (name[i] >= '2' && name[i] <= '7'))) return false;
  }
  return true;
}

// Expects that a save of `target` in `directory`, stopped at some moment that
// `moment` names, left the target whole, with `oldBytes` or `newBytes`, and
// beside it at most one file, the save's own new one, which it then removes
// as a host would. Returns true when the target holds the new bytes.
inline bool ExpectWholeAfterStop(const std::filesystem::path& directory, const std::string& target,
                                 const std::string& oldBytes, const std::string& newBytes,
                                 const std::string& moment) {
  const std::string held = FileBytes(directory / target);
  EXPECT_TRUE(held == oldBytes || held == newBytes)
      << moment << ": " << target << " holds " << held.size() << " bytes, neither the old file nor the new";
  std::vector<std::string> others;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    const std::string name = entry.path().filename().u8string();
    if (name != target) others.push_back(name);
  }
  EXPECT_LE(others.size(), 1u) << moment;
  for (const std::string& name : others) {
    EXPECT_TRUE(IsTemporaryName(name, target)) << moment << ": " << name;
    std::filesystem::remove(directory / name);
  }
  return held == newBytes;
}

#if !defined(_WIN32)
// Runs `work` in a child process that then exits with status 0, kills the
// child with SIGKILL once `killAfter` has passed (unless it has ended; never
// with the largest duration), and returns its wait status. Call it while the
// process has no other thread.
inline int RunInChild(const std::function<void()>& work,
                      std::chrono::microseconds killAfter = std::chrono::microseconds::max()) {
  const pid_t child = fork();
  if (child == 0) {
    work();
    _exit(0);
  }
  if (killAfter != std::chrono::microseconds::max()) {
    std::this_thread::sleep_for(killAfter);
    kill(child, SIGKILL);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}
#endif

}  // namespace NTableFiles

#endif  // TAVREL_TESTS_TABLEFILES_H_
