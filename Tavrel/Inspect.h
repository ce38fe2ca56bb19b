// What tools such as `tavrel check` may ask of what Load does with a file:
// how it reads and decodes it, and where its split puts each field, so that
// a tool can show a person what a Load would drop before a host loads the
// file. It needs the public headers only. A program that uses it links its
// own copy of the decoding and split, which sets up what it needs itself.

#ifndef TAVREL_TAVREL_INSPECT_H_
#define TAVREL_TAVREL_INSPECT_H_

#include <Tavrel/Char.h>
#include <Tavrel/Tavrel.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Tavrel/Characters.h"
#include "Tavrel/Encoding.h"
#include "Tavrel/LineFound.h"
#include "Tavrel/LoadFailure.h"
#include "Tavrel/TableSize.h"
#include "platform/File/SaveOutcome.h"

namespace NInspect {

// How Load reads a file's bytes (Tavrel/Encoding.h).
using NEncoding::ZEncoding;

// A line of a file as Load read it: where it starts in the decoded text and
// in the file's bytes, how it ended, and for an 8-bit line cut at a NUL byte,
// the cut (see NReader::ZLineFound).
using ZLine = NReader::ZLineFound;
using ZLineEnd = NReader::ZLineEnd;
using NReader::kNotCut;

enum class ZReadResult { kRead, kNotOpened, kNotReadToEnd, kDirectory, kCharacterDevice };

// Told after each block read: the bytes read so far, and the file's size (0
// where it has none, as a pipe).
using ZReadProgress = std::function<void(uint64_t read, uint64_t size)>;

// Reads the file at `path` to its end into `bytes`, opened as Load opens it
// (a FIFO without a writer reads as empty), telling `onRead` (when given)
// how far it is. kNotOpened leaves the system's reason in errno;
// kNotReadToEnd is a read error. A directory and a character device, which
// Load refuses, are not read.
ZReadResult ReadFile(const ZText& path, std::string* bytes, const ZReadProgress& onRead = nullptr);

// A file's bytes as Load decodes them: the encoding, where the text starts
// (after the mark), and the text, lines ended by LF (an 8-bit line cut at its
// first NUL); no LF is added at the end.
struct ZDecoded {
  ZEncoding encoding;
  size_t start;
  ZText text;
};
ZDecoded Decode(const std::string& bytes);

// `size` bytes at `bytes` decoded as Load decodes a line of a file in
// `encoding`, kANSI or kUTF8 (an ill-formed UTF-8 sequence becomes U+FFFD);
// empty when there are none or the conversion fails.
ZText DecodeLine(ZEncoding encoding, const char* bytes, size_t size);

// One match of the split: the field text[begin, end), its quotation marks
// included when `quoted`, and its terminator text[end], the separator or LF.
// Whatever lies between one match's terminator and the next match, Load drops.
struct ZFieldSpan {
  size_t begin;
  size_t end;
  bool quoted;
};

// Reports to `onField`, in order, every match of the split a Load makes of
// `text` (which must end with LF) at `separator`. Returns false, having
// reported nothing and logged nothing, where Load refuses the text because
// the regular-expression library would give up on it.
bool TraceSplit(const ZText& text, ZChar separator, const std::function<void(const ZFieldSpan&)>& onField);

// TraceSplit in one pass: reports the matches whether or not Load refuses
// the text, and returns false where it does.
bool TraceScannerSplit(const ZText& text, ZChar separator,
                       const std::function<void(const ZFieldSpan&)>& onField);

// The text Load stores in the cell of the field `span` of `text`: a quoted
// field without its quotation marks and each doubled one made single, cut at
// its first NUL.
ZText FieldValue(const ZText& text, const ZFieldSpan& span);

// Whether text[begin, next.begin), which the split drops before the match
// `next`, is an empty quoted field: two quotation marks just before an empty
// field. Load drops the marks, but the cell is empty, as written; any other
// text dropped is lost.
bool IsEmptyQuotedField(const ZChar* text, size_t begin, const ZFieldSpan& next);

// The table a Load builds, measured without building it: its rows and
// columns, and the bytes it takes in memory, every row as wide as the first
// and each cell's text beyond the room a cell has inline, allocators' own
// overhead aside (the rule by which Load refuses a table the process could
// never hold). Where Load stops at a record wider than the first, the rows
// up to it.
struct ZTableMeasure {
  uint64_t rows;
  uint64_t columns;
  uint64_t bytes;
};

// What ZTableMeasure counts for `rows` rows of `columns` cells, their text
// aside, and for a cell's text of `length` units: the parts of a loaded
// table's measure.
uint64_t RowsBytes(uint64_t rows, uint64_t columns);
uint64_t CellTextBytes(size_t length);

// Measures the table a Load builds from the matches of its split, reported
// in order, without building it or changing the text: each field's value is
// as long as the walk of a Load makes it (unquoted, cut at its first NUL),
// and the records stop at the first wider than the first, as Load stops.
class ZSplitMeasure {
 public:
  // Takes the match `field` of `text`; `holdsNul`: the text may hold a NUL
  // unit in the field, which then cuts its value.
  void Field(const ZChar* text, const ZFieldSpan& field, bool holdsNul);

  // The measure of the records taken so far.
  ZTableMeasure measure() const { return ZTableMeasure{mSize.rows(), mSize.columns(), mSize.bytes()}; }

 private:
  NTableSize::ZTableSize mSize;
  std::vector<NTableWalk::ZField> mFields;  // the lengths of the record being taken
  bool mStopped = false;                    // a record wider than the first was taken
};

// What one pass over a file's bytes tells, decoded and split as Load decodes
// and splits them, a block at a time, each block let go once split: the
// table a Load builds, the text it loses, the widths of its records.
struct ZSurvey {
  ZEncoding encoding = ZEncoding::kANSI;
  // Load builds a table: there is text, and the regular-expression library
  // would not give up on it. Then `measure` measures it.
  bool measured = false;
  ZTableMeasure measure{};
  // `lostPlaces` counts the runs of text that the Load loses
  // (IsEmptyQuotedField tells which dropped text is not lost); false where
  // only the whole text tells: it holds a NUL (which cuts a line or a
  // field), a record is wider than the first (where Load stops), or Load
  // builds no table.
  bool lossCounted = false;
  uint64_t lostPlaces = 0;
  // Every record has as many fields as the first.
  bool steady = true;
};

// Surveys `bytes`, a file's, at `separator`. With `lines`, stores there each
// line of the file as Load reads it (Decode), but for its textStart.
ZSurvey Survey(std::string_view bytes, ZChar separator, std::vector<ZLine>* lines = nullptr);

// What Load and Save found, from their own code: the lines Load read, why a
// Load or a Save failed, the name Save writes, the separator catalogue, and
// the conversions between UTF-16 and UTF-8 the library uses.

// Decode, storing in `lines` (when given) each line of the file as Load read
// it, in order: line i's text is text[lines[i].textStart, its LF], its bytes
// bytes[lines[i].byteStart, lines[i].endByte). A byte-order mark chose the
// encoding exactly when `start` is not 0.
ZDecoded Decode(const std::string& bytes, std::vector<ZLine>* lines);

// The index in `lines` (not empty, as Decode stores them) of the line that
// holds the text position `position`: the file line, from 0, of a place in
// the decoded text. A position past the last line's start is in the last.
size_t LineOf(const std::vector<ZLine>& lines, size_t position);

// Maps places in the text Decode made of a file's bytes back to the bytes:
// the offset in the file, from its first byte (the mark counted), that the
// unit at a text position comes from.
class ZByteMap {
 public:
  // `bytes`, the `encoding` Decode chose and the `lines` it stored, which
  // must outlive the map; ByteOf needs a line.
  ZByteMap(const std::string& bytes, ZEncoding encoding, const std::vector<ZLine>& lines);

  // The offset of the bytes the unit at `position` comes from: of its pair
  // for the second unit of a UTF-16 surrogate pair decoded from UTF-8. The LF
  // that ends a line's text gives where the line's end (LF, CR LF, CR)
  // starts, or for an 8-bit line cut at a NUL, the NUL. Walks the line's
  // bytes from the last position asked for when it is in the same line and
  // not after `position`, so that positions asked in order cost one walk.
  uint64_t ByteOf(size_t position);

 private:
  const std::string& mBytes;
  const ZEncoding mEncoding;
  const std::vector<ZLine>& mLines;
  size_t mLine = 0;      // the line of the last position asked for
  size_t mPosition = 0;  // the last position asked for, or its line's start
  uint64_t mByte = 0;    // the byte it comes from
};

using NLoadFailure::ZLoadFailure;
using NLoadFailure::ZLoadOutcome;

// MeasureFile, telling why a Load of the file fails: what the reading and
// split of a Load report (the file not opened, with errno; a directory; a
// character device; a read error; no text; the matcher giving up; a record
// wider than the first, with its row), or kTableTooLarge where the table
// measured takes more than the process can obtain, the rule by which Load
// refuses it. `measure` holds the measure unless the reading or the matcher
// failed. Logs nothing.
ZLoadOutcome MeasureLoad(const ZText& path, ZChar separator, ZTableMeasure* measure);

// The name Save writes the table to when given `path`: `path` itself when it
// ends in ".csv" in any letter case, else `path` and ".csv".
ZText SavedName(const ZText& path);

using NFile::ZSaveFailure;
using NFile::ZSaveOutcome;
using NFile::ZSaveWay;

// A table as its host reads it: its rows and columns, and the text of the
// cell at a row and column, from 0.
struct ZTableCells {
  uint32_t rows;
  uint32_t columns;
  std::function<const ZChar*(uint32_t row, uint32_t column)> text;
};

// The cells of `table`, read through its public getters. Inline, so that the
// calls to the exported class are made from the host's own code.
inline ZTableCells CellsOf(ZCSVTable& table) {
  return ZTableCells{table.MaxRows(), table.MaxColumns(),
                     [&table](uint32_t row, uint32_t column) { return table.Get(row, column); }};
}

// Saves `table` as ZCSVTable::Save does, the same bytes to the same name
// (SavedName) in the same way, and tells why it failed (kNoFileName for an
// empty path), with the system's error number (errno, as ENOSPC for a full
// disk) and the bytes written.
ZSaveOutcome SaveTable(const ZTableCells& table, const ZText& path);

// The separator catalogue: SeparatorOf(id) is the character of ID `id`, from
// 0 to SeparatorCount() - 1, as ZCSVTable::GetSeparator gives it.
int32_t SeparatorCount();
ZChar SeparatorOf(int32_t id);

// Stores in `text` the UTF-16 form of the UTF-8 `bytes`. Returns false when
// they are not well-formed UTF-8: for names given on a command line.
bool Utf16FromUtf8(const std::string& bytes, ZText* text);

// The UTF-8 bytes of the `count` UTF-16 units at `units`; an unpaired
// surrogate becomes U+FFFD.
std::string Utf8Of(const ZChar* units, size_t count);

// The UTF-8 bytes of `codePoints`; a surrogate or a value above U+10FFFF
// becomes U+FFFD.
std::string Utf8Of(const std::u32string& codePoints);

// The code points of the `count` UTF-16 units at `units`: a surrogate pair is
// one code point, an unpaired surrogate stays as its own value.
std::u32string CodePoints(const ZChar* units, size_t count);

}  // namespace NInspect

#endif  // TAVREL_TAVREL_INSPECT_H_
