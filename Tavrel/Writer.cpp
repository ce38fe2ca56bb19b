// Save: the table as a UTF-16LE CSV file, one row at a time.

#include <Tavrel/Tavrel.h>

#include <fstream>
#include <ios>
#include <string>

#include "Tavrel/FileName.h"
#include "Tavrel/FstreamWrapper.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace {

typedef std::basic_string<ZChar> Text;

const ZChar kQuote = 0x22;
const ZChar kFieldSeparator = 0x3B;  // ';', whatever the table's own separator
const ZChar kLineFeed = 0x0A;
const ZChar kCarriageReturn = 0x0D;

// True when `path` ends in ".csv", ASCII letters compared in either case.
bool EndsInCsv(const Text& path) {
  const Text suffix = TAVREL_TEXT(".csv");
  if (path.size() < suffix.size()) return false;
  const size_t start = path.size() - suffix.size();
  for (size_t i = 0; i < suffix.size(); ++i) {
    ZChar unit = path[start + i];
    if (unit >= 'A' && unit <= 'Z') unit += 'a' - 'A';
    if (unit != suffix[i]) return false;
  }
  return true;
}

// Whether the writer may open `name`: it is missing (so it will be created), a
// regular file or a character device such as /dev/null. Anything else that
// exists is refused; in particular opening a FIFO for writing would block until
// some other process opened it for reading.
bool IsWritableKind(const ZFileName& name) {
#if defined(_WIN32)
  (void)name;  // Windows has no file-system FIFOs; opening a pipe does not wait
  return true;
#else
  struct stat status;
  if (stat(name.c_str(), &status) != 0) return true;  // missing, or open will say why not
  return S_ISREG(status.st_mode) || S_ISCHR(status.st_mode);
#endif
}

// Appends `unit` to `bytes` as UTF-16LE, low byte first. A line feed goes out as
// a carriage return, so the file never holds U+000A.
inline void AppendUnit(ZChar unit, std::string* bytes) {
  if (unit == kLineFeed) unit = kCarriageReturn;
  bytes->push_back(static_cast<char>(unit & 0xFF));
  bytes->push_back(static_cast<char>((unit >> 8) & 0xFF));
}

// Appends `cell` as a quoted field: between quotation marks, each of its own
// quotation marks doubled, nothing else escaped.
void AppendField(const Text& cell, std::string* bytes) {
  AppendUnit(kQuote, bytes);
  for (ZChar unit : cell) {
    if (unit == kQuote) AppendUnit(kQuote, bytes);
    AppendUnit(unit, bytes);
  }
  AppendUnit(kQuote, bytes);
}

}  // namespace

bool ZCSVTable::Save(const ZChar* path) {
  ZFstreamWrapper<std::ofstream> file;
  if (path == nullptr || path[0] == 0) return false;

  Text target(path);
  if (!EndsInCsv(target)) target += TAVREL_TEXT(".csv");
  ZFileName name;
  if (!ToFileName(target, &name) || !IsWritableKind(name)) return false;
  file.open(name.c_str(), std::ios::out | std::ios::binary | std::ios::trunc);
  if (!file.is_open()) return false;

  const uint32_t rows = MaxRows();
  const uint32_t columns = MaxColumns();
  file.write("\xFF\xFE", 2);

  // One row's bytes at a time, in a buffer whose room is kept from row to row.
  std::string bytes;
  for (uint32_t r = 0; r < rows && file.good(); ++r) {
    bytes.clear();
    const Row& row = *mRows[r];
    for (uint32_t c = 0; c < columns; ++c) {
      if (c > 0) AppendUnit(kFieldSeparator, &bytes);
      AppendField(row[c], &bytes);
    }
    AppendUnit(kCarriageReturn, &bytes);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  // A full disk shows here at the latest: close flushes the stream's buffer.
  file.close();
  return !file.fail();
}
