// What tools such as `tavrel check` may ask of what Load does with a file:
// how it reads and decodes it, and where its split puts each field, so that
// a tool can show a person what a Load would drop before a host loads the
// file. It needs the public headers only. A program that uses it links its
// own copy of the decoding and split, which sets up what it needs itself.

#ifndef TAVREL_TAVREL_INSPECT_H_
#define TAVREL_TAVREL_INSPECT_H_

#include <Tavrel/Char.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "Tavrel/Characters.h"
#include "Tavrel/Encoding.h"

namespace NInspect {

// How Load reads a file's bytes (Tavrel/Encoding.h).
using NEncoding::ZEncoding;

enum class ZReadResult { kRead, kNotOpened, kNotReadToEnd, kDirectory, kCharacterDevice };

// Reads the file at `path` to its end into `bytes`, opened as Load opens it
// (a FIFO without a writer reads as empty). kNotOpened leaves the system's
// reason in errno; kNotReadToEnd is a read error. A directory and a character
// device, which Load refuses, are not read.
ZReadResult ReadFile(const ZText& path, std::string* bytes);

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

// Whether text[begin, next.begin), which the split drops before the match
// `next`, is an empty quoted field: two quotation marks just before an empty
// field. Load drops the marks, but the cell is empty, as written; any other
// text dropped is lost.
bool IsEmptyQuotedField(const ZChar* text, size_t begin, const ZFieldSpan& next);

// Counts in `places` the runs of text that a Load of the file at `path` at
// `separator` loses (IsEmptyQuotedField tells which dropped text is not
// lost), found as Load finds them: the file decoded and split a block at a
// time, through the same decoding and split, and each block let go once
// split, so that it costs far less than the Load. Returns false, having
// counted nothing, where only the whole text tells what is lost: the file
// cannot be read, its text holds a NUL (which cuts a line or a field), a
// record is wider than the first (where Load stops), there is no text, or
// Load refuses the text. Reads the file twice (first for a NUL byte), so suits a
// regular file only.
bool CountLostText(const ZText& path, ZChar separator, uint64_t* places);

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

// Measures the table a Load of the file at `path` at `separator` builds,
// decoding and splitting it as Load does, a block at a time. Returns false
// where Load builds no table: the file cannot be read or holds no text (a
// directory or a character device is logged, as Load logs it), or the
// regular-expression library would give up on it (not logged).
bool MeasureFile(const ZText& path, ZChar separator, ZTableMeasure* measure);

// What ZTableMeasure counts for `rows` rows of `columns` cells, their text
// aside, and for a cell's text of `length` units: the parts of a loaded
// table's measure.
uint64_t RowsBytes(uint64_t rows, uint64_t columns);
uint64_t CellTextBytes(size_t length);

// MeasureFile for a decoded text (which must end with LF).
bool MeasureText(const ZText& text, ZChar separator, ZTableMeasure* measure);

}  // namespace NInspect

#endif  // TAVREL_TAVREL_INSPECT_H_
