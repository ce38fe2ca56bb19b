// Save: the table as a UTF-16LE CSV file, encoded into large blocks that go to
// the file whole.

#include "Tavrel/Writer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>

#include "platform/File/File.h"

namespace {

typedef NWriter::ZText Text;

static_assert(sizeof(ZChar) == 2, "a ZChar is one UTF-16 code unit");

const ZChar kByteOrderMark = 0xFEFF;
const ZChar kQuote = 0x22;
const ZChar kFieldSeparator = 0x3B;  // ';', whatever the table's own separator
const ZChar kLineFeed = 0x0A;
const ZChar kCarriageReturn = 0x0D;

// Bytes gathered before they go to the stream: few, large writes. Even, so a
// code unit never straddles two blocks.
const size_t kBlockBytes = size_t(1) << 20;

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

// True when the host stores a code unit low byte first, as the file does, so
// runs of units can be copied as they are. Compilers fold it to a constant.
inline bool HostIsLittleEndian() {
  const uint16_t probe = 1;
  unsigned char first;
  std::memcpy(&first, &probe, 1);
  return first == 1;
}

// Units that cannot be copied into a field as they are.
inline bool NeedsEscape(ZChar unit) { return unit == kQuote || unit == kLineFeed; }

// Gathers UTF-16LE bytes in one block and writes the block to `file` each time
// it fills, and on Flush. After a failed write the stream ignores the rest.
class ZBlockWriter {
 public:
  explicit ZBlockWriter(std::ostream* file) : mFile(file), mBlock(new char[kBlockBytes]), mUsed(0) {}

  // Appends `unit`, a line feed as a carriage return, so the file never holds U+000A.
  void AppendUnit(ZChar unit) {
    if (mUsed == kBlockBytes) Flush();
    Put(unit == kLineFeed ? kCarriageReturn : unit);
  }

  // Appends `cell` as a quoted field: between quotation marks, each of its own
  // quotation marks doubled, line feeds as carriage returns, nothing else escaped.
  void AppendField(const Text& cell) {
    // At most two units for each of the cell's, and its two quotation marks.
    const size_t most = (2 * cell.size() + 2) * 2;
    if (kBlockBytes - mUsed < most) Flush();
    if (most > kBlockBytes) return AppendLongField(cell);
    // A local cursor: stores through it cannot touch the writer's own fields.
    char* out = mBlock.get() + mUsed;
    out = Put(kQuote, out);
    for (const ZChar unit : cell) {
      if (unit == kQuote) out = Put(kQuote, out);
      out = Put(unit == kLineFeed ? kCarriageReturn : unit, out);
    }
    out = Put(kQuote, out);
    mUsed = static_cast<size_t>(out - mBlock.get());
  }

  // Writes the bytes gathered so far to the stream.
  void Flush() {
    mFile->write(mBlock.get(), static_cast<std::streamsize>(mUsed));
    mUsed = 0;
  }

 private:
  // AppendField for a cell too long for one block: runs of units that need no
  // escape are copied whole, across blocks.
  void AppendLongField(const Text& cell) {
    AppendUnit(kQuote);
    const ZChar* run = cell.data();
    const ZChar* const end = run + cell.size();
    for (;;) {
      const ZChar* const escaped = std::find_if(run, end, NeedsEscape);
      AppendRun(run, static_cast<size_t>(escaped - run));
      if (escaped == end) break;
      if (*escaped == kQuote) AppendUnit(kQuote);
      AppendUnit(*escaped);
      run = escaped + 1;
    }
    AppendUnit(kQuote);
  }

  // Appends the `count` units at `units` as they are: the caller has left out
  // quotation marks and line feeds.
  void AppendRun(const ZChar* units, size_t count) {
    while (count > 0) {
      if (mUsed == kBlockBytes) Flush();
      const size_t taken = std::min(count, (kBlockBytes - mUsed) / 2);
      if (HostIsLittleEndian()) {
        std::memcpy(mBlock.get() + mUsed, units, taken * 2);
        mUsed += taken * 2;
      } else {
        for (size_t i = 0; i < taken; ++i) Put(units[i]);
      }
      units += taken;
      count -= taken;
    }
  }

  // Stores `unit` low byte first; the caller has made room for it.
  void Put(ZChar unit) { mUsed = static_cast<size_t>(Put(unit, mBlock.get() + mUsed) - mBlock.get()); }

  // Stores `unit` low byte first at `out`; returns the place after it.
  static char* Put(ZChar unit, char* out) {
    if (HostIsLittleEndian()) {
      std::memcpy(out, &unit, sizeof unit);
    } else {
      out[0] = static_cast<char>(unit & 0xFF);
      out[1] = static_cast<char>((unit >> 8) & 0xFF);
    }
    return out + 2;
  }

  std::ostream* mFile;
  std::unique_ptr<char[]> mBlock;
  size_t mUsed;  // always even
};

}  // namespace

namespace NWriter {

void EncodeTable(uint32_t rows, uint32_t columns, const ZRowCells& rowCells, std::ostream* out) {
  ZBlockWriter writer(out);
  writer.AppendUnit(kByteOrderMark);
  // A failed block write ends the walk at the next row.
  for (uint32_t r = 0; r < rows && out->good(); ++r) {
    const Text* const cells = rowCells(r);
    for (uint32_t c = 0; c < columns; ++c) {
      if (c > 0) writer.AppendUnit(kFieldSeparator);
      writer.AppendField(cells[c]);
    }
    writer.AppendUnit(kCarriageReturn);
  }
  writer.Flush();
}

}  // namespace NWriter

bool ZCSVTable::Save(const ZChar* path) {
  if (path == nullptr || path[0] == 0) return false;

  Text target(path);
  if (!EndsInCsv(target)) target += TAVREL_TEXT(".csv");
  const std::unique_ptr<NFile::ZFile> file = NFile::ZFile::OpenForWriting(target);
  if (!file) return false;
  std::ostream out(file.get());
  const auto rowCells = [this](uint32_t row) { return mRows[row]->data(); };
  NWriter::EncodeTable(MaxRows(), MaxColumns(), rowCells, &out);
  // A full disk shows here at the latest; Close reports a failed write too.
  return file->Close();
}
