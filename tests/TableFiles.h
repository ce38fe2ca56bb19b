// Helpers for the tests of loading and saving: tables as nested vectors, and files in a
// scratch directory named by UTF-16 paths.

#ifndef TAVREL_TESTS_TABLEFILES_H_
#define TAVREL_TESTS_TABLEFILES_H_

#include <Tavrel/Tavrel.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/File/File.h"

namespace NTableFiles {

typedef std::basic_string<ZChar> Text;
typedef std::vector<std::vector<Text>> Cells;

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
inline std::string Utf16File(const Text& text, bool bigEndian) {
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
inline Text Widen(const std::string& ascii) { return Text(ascii.begin(), ascii.end()); }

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
  Text Path(const Text& name) const { return Widen(mName) + TAVREL_TEXT("/") + name; }

  // Writes `bytes` to the file `name` and returns its UTF-16 path.
  Text Write(const Text& name, const std::string& bytes) const {
    const Text path = Path(name);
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

}  // namespace NTableFiles

#endif  // TAVREL_TESTS_TABLEFILES_H_
