// tavrel check: what a Load of a file would do that a person would not
// expect, found by the library's own decoding and split before a host loads it.

#ifndef TAVREL_TOOLS_TAVREL_CHECK_H_
#define TAVREL_TOOLS_TAVREL_CHECK_H_

#include <Tavrel/Tavrel.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Tavrel/Inspect.h"

namespace NTool {

enum class ZFindingKind {
  kDroppedText,      // text that no field of the split covers: Load leaves it out
  kWiderRecord,      // a record wider than the first: Load keeps it up to that width, returns false
  kNulCut,           // an 8-bit line or a UTF-16 field cut at a NUL: the rest goes
  kRefused,          // Load refuses the file: no text, or the matcher gives up
  kUtf8WithoutMark,  // UTF-8 bytes beyond ASCII without a mark: read as Windows-1252
  kUtf16LineFeeds,   // UTF-16 lines ended by LF alone: the file loads as one row
  kOtherSeparator,   // single fields or ragged records, where another separator gives steady ones
  kCrLineEnds,       // 8-bit lines ended by CR alone: the records run together into one row
  kLargeTable,       // a table that takes more than kLargeTableFactor (LargeTable.h) times the file's size in
                     // memory
  kLoneCr,  // an 8-bit CR without LF in an unquoted field: Load keeps it, other readers end the record
  kCrLfInQuotedField,  // an 8-bit quoted field holding CR LF: Load keeps only the LF
  kShortRecords,       // records of fewer fields than the first: Load pads them with empty cells
  kBlankLines,         // blank lines: Load makes each a row of empty cells
};

// "R rows of C columns, every row as wide as the first, take N bytes in
// memory": the size of the table `measure` describes.
std::string TableSizeText(const NInspect::ZTableMeasure& measure);

// What a finding says of the table and result a Load of the file gives, in
// terms a program can hold against that Load; an empty member says nothing.
struct ZLoadClaim {
  std::optional<bool> returns;      // what Load returns
  bool tableUnchanged = false;      // Load leaves the table as it was before
  std::optional<uint32_t> rows;     // the rows of the table Load leaves
  std::optional<uint32_t> columns;  // its columns, as many as the first record's fields
  // The cells Load keeps of the row where it stops, the finding's row, in order.
  std::optional<std::vector<std::u32string>> stopRowCells;
  std::optional<std::u32string> cellText;  // what the finding's cell holds
  // The separator the finding suggests, at which Load returns true with a
  // table of the rows and columns given.
  struct ZOtherSeparator {
    int id;
    uint32_t rows;
    uint32_t columns;
  };
  std::optional<ZOtherSeparator> otherSeparator;
};

// One finding. `line` counts the file's lines from 1 as Load reads them (LF
// in 8-bit files, CR in UTF-16 files), 0 when the finding has no place;
// `offset` is the place's byte in the file, from 0 at its first byte (the
// mark counted); the row and column are the table's cell where it has one:
// a cell Load keeps, or for the field where Load stops, the column after its
// last. `count` is the number of places a finding about several stands for
// (records or lines), the first its own; 0 for a finding about one.
struct ZFinding {
  ZFindingKind kind;
  uint64_t line = 0;
  uint64_t offset = 0;
  bool hasCell = false;
  uint32_t row = 0;
  uint32_t column = 0;
  uint64_t count = 0;
  std::u32string excerpt;  // the text concerned, as Load decodes it, cut short
  std::string message;
  ZLoadClaim load;
};

// Everything a Load of a file holding `bytes` at separator `separatorId`
// would do that a person would not expect, in the order of the file (findings
// with no place first). Text a Load drops, or never reaches because it stops
// or refuses, is reported; an empty quoted field, whose quotation marks go
// while the cell stays empty as written, is not.
std::vector<ZFinding> CheckBytes(const std::string& bytes, int separatorId);

// A separator of the catalogue other than `exceptId` (-1 excepts none) at
// which every record of `text` (which ends with LF) has the same number of
// fields, two or more: of those, the one that gives the most fields, the
// first in the catalogue at a tie.
struct ZSteadySeparator {
  int id = -1;  // -1 where no separator gives steady records
  uint64_t records = 0;
  uint64_t fields = 0;  // of each record
};
ZSteadySeparator FindSteadySeparator(const ZText& text, int exceptId);

// What check's other-separator finding and info's hint tell the user to do:
// "try --separator X".
std::string TrySeparator(int separatorId);

// What the notes on dropped text tell the user to run: the command line that
// shows the findings for `path` split at `separatorId`.
std::string CheckCommandLine(const std::string& path, int separatorId);

// info's hint for a file's text as NInspect::Decode gives it, read at
// `separatorId`: TrySeparator with the separator FindSteadySeparator names
// when the records have different numbers of fields; empty where they do
// not, or no other separator makes them steady.
std::string SeparatorHint(ZText text, int separatorId);

// Reads the file at `widePath` to its end into `bytes`, opened as Load
// opens it (a FIFO without a writer reads as empty), telling `onRead` (when
// given) how far it is. Returns false with the reason in `reason` when it
// cannot, or when Load refuses to read it (a directory, a character device).
bool ReadAsLoadDoes(const ZText& widePath, std::string* bytes, std::string* reason,
                    const NInspect::ZReadProgress& onRead = nullptr);

// Whether `finding` means a Load loses text: it drops some, stops early or
// refuses the file.
bool LosesText(const ZFinding& finding);

// Prints each finding on one line, "FILE:LINE: byte N, row R, column C: message: "excerpt"",
// the excerpt made one line by OneLine. Needs UseUtf8Locale.
void PrintFindings(const std::string& file, const std::vector<ZFinding>& findings, std::ostream& out);

// The findings of one file, named as the messages name it.
struct ZFileFindings {
  std::string file;
  std::vector<ZFinding> findings;
};

// Prints the findings of every file in `files` as one JSON array of objects
// with the keys "file", "kind", "line", "offset", "row", "column", "count"
// (null where the finding has none), "excerpt", "message" and "load", an
// object with the ZLoadClaim of the finding: "returns", "tableUnchanged",
// "rows", "columns", "stopRowCells", "cellText" and "otherSeparator", an
// object with "separator" (as --separator takes it), "rows" and "columns"
// (null where it says nothing).
void PrintFindingsJson(const std::vector<ZFileFindings>& files, std::ostream& out);

// The separator FindSteadySeparator names for a file holding `bytes`,
// decoded as Load decodes it; -1 when none gives steady records.
int SteadySeparator(const std::string& bytes);

}  // namespace NTool

#endif  // TAVREL_TOOLS_TAVREL_CHECK_H_
