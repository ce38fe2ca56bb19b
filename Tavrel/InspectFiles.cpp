// The parts of the tools' interface that ask the library's own rules: the
// lines Load read, the name and bytes Save writes, the separator catalogue,
// and UTF-16 and UTF-8.

#include <algorithm>

#include "Tavrel/Inspect.h"
#include "Tavrel/Separator.h"
#include "Tavrel/Writer.h"
#include "platform/CodePage/Utf8.h"

namespace NInspect {

namespace {

// Rows SaveTable keeps copies of: more than EncodeTable asks for ahead of the
// row it encodes, so that each row is copied once.
const uint32_t kCopiedRows = 16;

}  // namespace

size_t LineOf(const std::vector<ZLine>& lines, size_t position) {
  const auto after = std::upper_bound(lines.begin(), lines.end(), position,
                                      [](size_t at, const ZLine& line) { return at < line.textStart; });
  return after == lines.begin() ? 0 : static_cast<size_t>(after - lines.begin()) - 1;
}

ZByteMap::ZByteMap(const std::string& bytes, ZEncoding encoding, const std::vector<ZLine>& lines)
    : mBytes(bytes), mEncoding(encoding), mLines(lines), mByte(lines.empty() ? 0 : lines.front().byteStart) {}

uint64_t ZByteMap::ByteOf(size_t position) {
  const size_t line = LineOf(mLines, position);
  const ZLine& found = mLines[line];
  if (line != mLine || position < mPosition) {
    mLine = line;
    mPosition = found.textStart;
    mByte = found.byteStart;
  }
  // The bytes the line's text is decoded from.
  const uint64_t textEnd = found.cutByte == kNotCut ? found.endByte : found.cutByte;
  size_t units = position - mPosition;
  switch (mEncoding) {
    case ZEncoding::kUTF16LE:
    case ZEncoding::kUTF16BE: {
      // Two bytes a unit, but the LF units inside the line, which decoding
      // dropped from its text, are no unit of it.
      const size_t low = mEncoding == ZEncoding::kUTF16LE ? 0 : 1;
      for (; mByte + 2 <= textEnd; mByte += 2) {
        const bool lineFeed = mBytes[static_cast<size_t>(mByte) + low] == '\n' &&
                              mBytes[static_cast<size_t>(mByte) + 1 - low] == 0;
        if (lineFeed) continue;
        if (units == 0) break;
        --units;
      }
      if (mByte + 2 > textEnd) mByte = textEnd;
      break;
    }
    case ZEncoding::kUTF8:
      mByte +=
          NCodePage::Utf8BytesOfUnits(mBytes.data() + mByte, static_cast<size_t>(textEnd - mByte), &units);
      // Short of `position` at the second unit of a pair, whose bytes its
      // first unit's are: the next walk starts at the pair.
      mPosition += units;
      return mByte;
    default:  // Windows-1252: a unit a byte
      mByte = std::min<uint64_t>(mByte + units, textEnd);
  }
  mPosition = position;
  return mByte;
}

ZText SavedName(const ZText& path) { return NWriter::SavedName(path); }

ZSaveOutcome SaveTable(const ZTableCells& table, const ZText& path) {
  const uint32_t rows = table.rows, columns = table.columns;
  std::vector<std::vector<ZText>> copies(kCopiedRows, std::vector<ZText>(columns));
  std::vector<uint32_t> copied(kCopiedRows, rows);  // the row each copy holds; `rows` for none
  const auto rowCells = [&](uint32_t row) {
    const uint32_t slot = row % kCopiedRows;
    if (copied[slot] != row) {
      for (uint32_t column = 0; column < columns; ++column) copies[slot][column] = table.text(row, column);
      copied[slot] = row;
    }
    return copies[slot].data();
  };
  ZSaveOutcome outcome;
  NWriter::SaveTable(path, rows, columns, rowCells, &outcome);
  return outcome;
}

int32_t SeparatorCount() { return NSeparator::Count(); }

ZChar SeparatorOf(int32_t id) { return NSeparator::ForId(id); }

bool Utf16FromUtf8(const std::string& bytes, ZText* text) {
  text->clear();
  return NCodePage::AppendUtf16Strict(bytes.data(), bytes.size(), text);
}

std::string Utf8Of(const ZChar* units, size_t count) {
  std::string bytes;
  NCodePage::AppendUtf8(units, count, NCodePage::ZUnpaired::kReplace, &bytes);
  return bytes;
}

std::string Utf8Of(const std::u32string& codePoints) {
  std::string bytes;
  for (const char32_t codePoint : codePoints) NCodePage::AppendUtf8(codePoint, &bytes);
  return bytes;
}

std::u32string CodePoints(const ZChar* units, size_t count) {
  std::u32string codePoints;
  for (size_t at = 0; at < count;) codePoints.push_back(NCodePage::NextCodePoint(units, count, &at));
  return codePoints;
}

}  // namespace NInspect
