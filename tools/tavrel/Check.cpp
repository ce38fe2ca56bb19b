#include "Check.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cwchar>
#include <nlohmann/json.hpp>
#include <utility>

#include "LargeTable.h"
#include "Separators.h"
#include "Tavrel/Inspect.h"
#include "Text.h"

namespace NTool {
namespace {

using NInspect::ZEncoding;
using NInspect::ZFieldSpan;
using NInspect::ZLine;

using NCharacters::kLineFeed;

// Excerpts stop after this many code units, ended by "…".
const size_t kExcerptUnits = 40;

// Where a finding lies in the decoded text, which orders the findings and
// gives their lines and, unless `byte` gives it, their offsets; kNoPlace for
// a finding about the whole file.
const size_t kNoPlace = ~size_t(0);
const uint64_t kByteOfPosition = ~uint64_t(0);
struct ZPlacedFinding {
  size_t position;
  ZFinding finding;
  uint64_t byte = kByteOfPosition;
};

std::string Quoted(const std::u32string& text) { return "\"" + NInspect::Utf8Of(OneLine(text)) + "\""; }

std::u32string Excerpt(const ZChar* units, size_t count) {
  if (count <= kExcerptUnits) return NInspect::CodePoints(units, count);
  return NInspect::CodePoints(units, kExcerptUnits) + U"…";
}

std::u32string Excerpt(const ZText& text, size_t begin, size_t end) {
  return Excerpt(text.data() + begin, end - begin);
}

// Where an excerpt of the text from `begin` starts so that it shows `place`,
// some way after `begin`: at `begin`, or for a place far after it, half an
// excerpt before the place.
size_t ExcerptStart(size_t begin, size_t place) { return place - std::min(place - begin, kExcerptUnits / 2); }

// What Load's cell of the field `span` of `text` holds.
std::u32string CellText(const ZText& text, const ZFieldSpan& span) {
  const ZText value = NInspect::FieldValue(text, span);
  return NInspect::CodePoints(value.data(), value.size());
}

// The file line, from 1, that holds `position` in the text Load decoded into
// `lines`.
uint64_t FileLine(const std::vector<ZLine>& lines, size_t position) {
  return 1 + static_cast<uint64_t>(NInspect::LineOf(lines, position));
}

// Where `line` ends in `text`: its LF, or the text's end.
size_t LineEnd(const ZText& text, const ZLine& line) {
  return std::min(text.find(kLineFeed, line.textStart), text.size());
}

// Ends a decoded text that is not empty with the LF the split needs, as
// Load does.
void EndWithLineFeed(ZText* text) {
  if (!text->empty() && text->back() != kLineFeed) text->push_back(kLineFeed);
}

std::string Plural(uint64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// True when `bytes` (NUL bytes allowed) are well-formed UTF-8. Needs UseUtf8Locale.
bool IsUtf8(const std::string& bytes) {
  std::mbstate_t state{};
  for (size_t at = 0; at < bytes.size();) {
    wchar_t wide;
    const size_t count = std::mbrtowc(&wide, bytes.data() + at, bytes.size() - at, &state);
    if (count == static_cast<size_t>(-1) || count == static_cast<size_t>(-2)) return false;
    at += count == 0 ? 1 : count;
  }
  return true;
}

// The fields of each record that a split of `text` at `separator` gives.
struct ZRecordShape {
  bool split = false;  // false where Load refuses the text
  bool steady = true;  // every record has as many fields as the first
  uint64_t records = 0;
  uint64_t fieldsOfFirst = 0;
};
ZRecordShape ShapeOf(const ZText& text, ZChar separator) {
  ZRecordShape shape;
  uint64_t fields = 0;
  shape.split = NInspect::TraceScannerSplit(text, separator, [&](const ZFieldSpan& span) {
    ++fields;
    if (text[span.end] != kLineFeed) return;
    if (shape.records == 0) shape.fieldsOfFirst = fields;
    shape.steady = shape.steady && fields == shape.fieldsOfFirst;
    ++shape.records;
    fields = 0;
  });
  return shape;
}

// Records of one kind, reported by one finding: the first, placed, and the
// lines and fields of the next few, listed in its message.
class ZRecordList {
 public:
  // Records listed in a message after the first.
  static const size_t kListed = 3;

  // Notes a record; `first` builds its finding when it is the first.
  template <class First>
  void Note(uint64_t line, uint32_t fields, First&& first) {
    if (mCount++ == 0) {
      mFirst = first();
    } else if (mNext.size() < kListed) {
      mNext.emplace_back(line, fields);
    }
  }

  uint64_t count() const { return mCount; }
  const ZFinding& first() const { return mFirst.finding; }
  // The first record's finding, with `message` and the count; once only.
  ZPlacedFinding Finding(std::string message) {
    mFirst.finding.message = std::move(message);
    mFirst.finding.count = mCount;
    return std::move(mFirst);
  }
  // The records after the first: "line 7: 2 fields, line 9: 1 field, …"
  // with `fields`, else "line 7" or "lines 7, 9, …".
  std::string Next(bool fields) const {
    std::string list = fields ? "" : mNext.size() == 1 ? "line " : "lines ";
    for (size_t i = 0; i < mNext.size(); ++i) {
      const auto& [line, count] = mNext[i];
      if (i > 0) list += ", ";
      list += fields ? "line " + std::to_string(line) + ": " + Plural(count, "field", "fields")
                     : std::to_string(line);
    }
    return mCount > mNext.size() + 1 ? list + ", …" : list;
  }

 private:
  uint64_t mCount = 0;
  ZPlacedFinding mFirst{0, ZFinding{}};
  std::vector<std::pair<uint64_t, uint32_t>> mNext;  // line and fields
};

// Walks the split as Load fills the table, noting the text it drops, the
// record where it stops, how wide its records are, and the CRs it keeps
// outside quoted fields.
class ZSplitWalk {
 public:
  // `lines`: the lines Load read the text in; `carriageReturns`: the
  // positions of the CRs an 8-bit file keeps in its text. `nulUnits`: the
  // text holds NUL units (only UTF-16 text can), which cut fields.
  // `eightBit`: the text is an 8-bit file's, whose CR LF decoding made LF.
  ZSplitWalk(const ZText& text, const std::vector<ZLine>& lines, std::vector<size_t> carriageReturns,
             bool nulUnits, bool eightBit, std::vector<ZPlacedFinding>* findings)
      : mText(text),
        mLines(lines),
        mCarriageReturns(std::move(carriageReturns)),
        mNulUnits(nulUnits),
        mEightBit(eightBit),
        mpFindings(findings) {}

  // Places the cell of the field that holds each position in `positions`
  // (ascending), and what the cell holds, on the finding with the same index
  // in `mpFindings`.
  void PlaceCells(std::vector<std::pair<size_t, size_t>> positions) { mCellsToPlace = std::move(positions); }

  void Field(const ZFieldSpan& span) {
    if (mStopped) return;
    if (span.begin > mExpected) Dropped(mExpected, span);
    if (mRow > 0 && mColumn >= mWidth) return Stop(span);
    mRecordFields.push_back(span);
    if (mNulUnits) CutAtNul(span);
    PassCarriageReturns(span);
    if (mEightBit && span.quoted) FindCrLf(span);
    for (; mNextCell < mCellsToPlace.size() && mCellsToPlace[mNextCell].first <= span.end; ++mNextCell) {
      ZFinding& finding = (*mpFindings)[mCellsToPlace[mNextCell].second].finding;
      finding.hasCell = true;
      finding.row = mRow;
      finding.column = mColumn;
      finding.load.cellText = CellText(mText, span);
    }
    mExpected = span.end + 1;
    if (mText[span.end] != kLineFeed) {
      ++mColumn;
      return;
    }
    NoteRecordWidth(span);
    mRecordFields.clear();
    mRecordStart = mExpected;
    ++mRecords;
    if (mRow > 0 && mColumn + 1 != mWidth) mSteady = false;
    if (mExpected < mText.size()) {
      if (mRow == 0) mWidth = std::max<uint32_t>(mColumn + 1, 1);
      ++mRow;
      mColumn = 0;
    }
  }

  // Once the walk is done: a finding when the lines evidently end in CR
  // alone, which Load does not end a line at. CRs not followed by LF outside
  // quoted fields, at least as many as the LFs that end records, say so; a
  // CR inside a quoted field is the field's own. Fewer are each a finding
  // where Load keeps them in a cell.
  void NoteCarriageReturns() {
    if (mLoneCarriageReturns < mRecords) {
      for (ZPlacedFinding& kept : mKeptCarriageReturns) mpFindings->push_back(std::move(kept));
      return;
    }
    if (mLoneCarriageReturns == 0) return;
    // One LF ends the text, unless Load stops before it.
    const bool oneRow = mRecords == 1 && !mStopped;
    ZFinding& finding = mFirstLoneCarriageReturn.finding;
    finding.kind = ZFindingKind::kCrLineEnds;
    finding.message =
        std::string("the lines end in CR alone, but Load ends the lines of an 8-bit file only at LF: ") +
        (oneRow ? "all the records run together into the cells of one row"
                : "the records between two LFs run together into the cells of one row") +
        " (convert the line ends to LF first, for example with tr '\\r' '\\n' < IN > OUT)";
    if (oneRow) finding.load.rows = 1;
    mpFindings->push_back(std::move(mFirstLoneCarriageReturn));
  }

  // Once the walk is done: a finding for the records of fewer fields than
  // the first, which Load pads with empty cells, and one for the blank
  // lines, each of which becomes a row of empty cells; both list the lines
  // of the first few.
  void NoteRecordWidths() {
    const uint32_t width = this->width();
    if (mShortRecords.count() > 0) {
      const uint64_t more = mShortRecords.count() - 1;
      std::string message = "this record has " + Plural(mShortRecords.first().column, "field", "fields") +
                            ", fewer than the " + std::to_string(width) + " of the first";
      if (more > 0) {
        message += ", and " + Plural(more, "more record has", "more records have") + " fewer (" +
                   mShortRecords.Next(true) + ")";
      }
      AddRecords(&mShortRecords, message + ": Load pads " + (more > 0 ? "each" : "it") +
                                     " with empty cells at the end, so a value after a missing separator "
                                     "sits under the wrong column");
    }
    if (mBlankLines.count() > 0) {
      const uint64_t more = mBlankLines.count() - 1;
      std::string message =
          "Load makes this blank line a row of " + Plural(width, "empty cell", "empty cells");
      if (more > 0) {
        message += ", and " + Plural(more, "more blank line", "more blank lines") + " likewise (" +
                   mBlankLines.Next(false) + ")";
      }
      AddRecords(&mBlankLines, message);
    }
  }

  bool stopped() const { return mStopped; }
  size_t stopPosition() const { return mStopped ? mStopPosition : mText.size(); }
  // The number of fields of the first record once it has ended.
  uint32_t width() const { return mRow == 0 ? mColumn + 1 : mWidth; }
  // Whether every record walked has as many fields as the first.
  bool steady() const { return mSteady; }

 private:
  // Whether Load keeps the cell the walk is at: not the field where it stops.
  bool CellKept() const { return mRow == 0 || mColumn < mWidth; }

  // A finding at `position`, in the cell the walk is at, which holds the
  // field `span` where Load keeps it.
  ZPlacedFinding Placed(size_t position, ZFindingKind kind, std::u32string excerpt, std::string message,
                        const ZFieldSpan& span) const {
    ZPlacedFinding placed{position, ZFinding{}};
    placed.finding.kind = kind;
    placed.finding.hasCell = true;
    placed.finding.row = mRow;
    placed.finding.column = mColumn;
    placed.finding.excerpt = std::move(excerpt);
    placed.finding.message = std::move(message);
    if (CellKept()) placed.finding.load.cellText = CellText(mText, span);
    return placed;
  }

  void Add(size_t position, ZFindingKind kind, std::u32string excerpt, std::string message,
           const ZFieldSpan& span) {
    mpFindings->push_back(Placed(position, kind, std::move(excerpt), std::move(message), span));
  }

  // The finding of `records`, whose rows are as wide as the first record.
  void AddRecords(ZRecordList* records, std::string message) {
    mpFindings->push_back(records->Finding(std::move(message)));
    mpFindings->back().finding.load.columns = width();
  }

  // Notes the record the field `last` ends where it is a blank line or has
  // fewer fields than the first: its place is its start, its cell the first
  // that Load pads, empty.
  void NoteRecordWidth(const ZFieldSpan& last) {
    const uint32_t fields = mColumn + 1;
    const bool blank = fields == 1 && last.begin == mRecordStart && last.end == last.begin;
    if (!blank && (mRow == 0 || fields >= mWidth)) return;
    ZRecordList* const records = blank ? &mBlankLines : &mShortRecords;
    records->Note(FileLine(mLines, mRecordStart), fields, [&] {
      ZPlacedFinding placed{mRecordStart, ZFinding{}};
      placed.finding.kind = blank ? ZFindingKind::kBlankLines : ZFindingKind::kShortRecords;
      placed.finding.hasCell = true;
      placed.finding.row = mRow;
      placed.finding.column = blank ? 0 : fields;
      placed.finding.excerpt = Excerpt(mText, mRecordStart, last.end);
      placed.finding.load.cellText = std::u32string();
      return placed;
    });
  }

  // A quoted field that runs over 8-bit lines ended by CR LF holds only
  // their LFs: one finding, at the first, from the start of its line. Looks
  // no further than the field, which many fields of one line share.
  void FindCrLf(const ZFieldSpan& span) {
    size_t first = kNoPlace;
    uint64_t count = 0;
    const auto end = mText.begin() + static_cast<std::ptrdiff_t>(span.end);
    for (auto lineFeed = std::find(mText.begin() + static_cast<std::ptrdiff_t>(span.begin), end, kLineFeed);
         lineFeed != end; lineFeed = std::find(lineFeed + 1, end, kLineFeed)) {
      const size_t at = static_cast<size_t>(lineFeed - mText.begin());
      if (mLines[NInspect::LineOf(mLines, at)].end != NInspect::ZLineEnd::kCarriageReturnLineFeed) continue;
      if (count++ == 0) first = at;
    }
    if (count == 0) return;
    const size_t lineStart = mLines[NInspect::LineOf(mLines, first)].textStart;
    Add(first, ZFindingKind::kCrLfInQuotedField,
        Excerpt(mText, ExcerptStart(std::max(span.begin, lineStart), first), span.end),
        "this quoted field holds " + Plural(count, "line break", "line breaks") +
            " written CR LF: Load keeps only the LF of " + (count == 1 ? "it" : "each"),
        span);
  }

  // The text from `begin` up to the field `next` goes. Two quotation marks
  // just before an empty field are an empty quoted field: the cell is empty,
  // as written.
  void Dropped(size_t begin, const ZFieldSpan& next) {
    if (NInspect::IsEmptyQuotedField(mText.data(), begin, next)) return;
    std::string message = "Load drops this text";
    if (next.quoted) {
      const uint64_t breaks =
          static_cast<uint64_t>(std::count(mText.begin() + static_cast<std::ptrdiff_t>(next.begin),
                                           mText.begin() + static_cast<std::ptrdiff_t>(next.end), kLineFeed));
      if (breaks > 0) {
        message += " (the quotation mark after it opens a field that runs to line " +
                   std::to_string(FileLine(mLines, next.end)) + ", taking " +
                   Plural(breaks, "line break", "line breaks") + " into one cell)";
      }
    }
    Add(begin, ZFindingKind::kDroppedText, Excerpt(mText, begin, next.begin), message, next);
  }

  // A cell holds its field up to the first NUL, which only UTF-16 text can
  // hold (8-bit lines are cut at a NUL byte before the split).
  void CutAtNul(const ZFieldSpan& span) {
    const size_t valueEnd = span.quoted ? span.end - 1 : span.end;
    const auto valueBegin = mText.begin() + static_cast<std::ptrdiff_t>(span.begin);
    const size_t nul = static_cast<size_t>(
        std::find(valueBegin, mText.begin() + static_cast<std::ptrdiff_t>(valueEnd), ZChar(0)) -
        mText.begin());
    // NULs that only pad a field's end take nothing a person wrote.
    if (nul >= valueEnd || std::all_of(mText.begin() + static_cast<std::ptrdiff_t>(nul),
                                       mText.begin() + static_cast<std::ptrdiff_t>(valueEnd),
                                       [](ZChar unit) { return unit == 0; })) {
      return;
    }
    Add(nul, ZFindingKind::kNulCut, Excerpt(mText, nul + 1, valueEnd),
        "a NUL code unit cuts this field: Load keeps the text before it and drops it and the " +
            Plural(valueEnd - nul - 1, "code unit", "code units") + " after it",
        span);
  }

  // Counts the CRs up to `span`'s end that lie outside quoted fields: in the
  // text dropped before it, or in it when it is unquoted. Keeps the first
  // one's place, cell, and text up to the field's end, and a finding for
  // each that Load keeps in the cell, until there are as many such CRs as
  // lines: no fewer than the records then, so the lines end in CR and none
  // of them is reported on its own.
  void PassCarriageReturns(const ZFieldSpan& span) {
    for (; mNextCarriageReturn < mCarriageReturns.size() && mCarriageReturns[mNextCarriageReturn] < span.end;
         ++mNextCarriageReturn) {
      const size_t position = mCarriageReturns[mNextCarriageReturn];
      if (span.quoted && position >= span.begin) continue;
      if (position >= span.begin && mLoneCarriageReturns < mLines.size()) {
        mKeptCarriageReturns.push_back(Placed(position, ZFindingKind::kLoneCr,
                                              Excerpt(mText, ExcerptStart(span.begin, position), span.end),
                                              "a CR without an LF after it: Load keeps it in the cell, but "
                                              "other readers end the record there",
                                              span));
      }
      if (++mLoneCarriageReturns == mLines.size()) mKeptCarriageReturns = std::vector<ZPlacedFinding>();
      if (mLoneCarriageReturns > 1) continue;
      mFirstLoneCarriageReturn = Placed(
          position, ZFindingKind::kCrLineEnds,
          Excerpt(mText, position < span.begin ? mExpected : span.begin, span.end), std::string(), span);
    }
  }

  // Load keeps the fields of the record up to the first's width, pads the
  // rows it keeps, and returns false.
  void Stop(const ZFieldSpan& span) {
    Add(span.begin, ZFindingKind::kWiderRecord, Excerpt(mText, span.begin, span.end),
        "this record has more fields than the " + std::to_string(mWidth) + " of the first: Load keeps its " +
            (mWidth == 1 ? std::string("first field") : "first " + std::to_string(mWidth) + " fields") +
            " in this row, then stops at this field and returns false, leaving out this field and all after "
            "it",
        span);
    ZLoadClaim& load = mpFindings->back().finding.load;
    load.returns = false;
    load.rows = mRow + 1;
    load.columns = mWidth;
    load.stopRowCells.emplace();
    for (const ZFieldSpan& field : mRecordFields) {
      load.stopRowCells->push_back(CellText(mText, field));
    }
    mStopped = true;
    mStopPosition = span.begin;
  }

  const ZText& mText;
  const std::vector<ZLine>& mLines;
  const std::vector<size_t> mCarriageReturns;
  const bool mNulUnits;
  const bool mEightBit;
  std::vector<ZPlacedFinding>* const mpFindings;
  std::vector<std::pair<size_t, size_t>> mCellsToPlace;
  size_t mNextCell = 0;
  size_t mExpected = 0;
  size_t mRecordStart = 0;
  std::vector<ZFieldSpan> mRecordFields;  // the fields of the record walked so far
  ZRecordList mShortRecords;
  ZRecordList mBlankLines;
  uint32_t mRow = 0;
  uint32_t mColumn = 0;
  uint32_t mWidth = 0;
  uint64_t mRecords = 0;  // the LFs that end records
  bool mSteady = true;
  bool mStopped = false;
  size_t mStopPosition = 0;
  size_t mNextCarriageReturn = 0;
  uint64_t mLoneCarriageReturns = 0;  // CRs outside quoted fields
  ZPlacedFinding mFirstLoneCarriageReturn{0, ZFinding{}};
  std::vector<ZPlacedFinding> mKeptCarriageReturns;  // CRs outside quoted fields that Load keeps in a cell
};

void AddUnplaced(std::vector<ZPlacedFinding>* findings, ZFindingKind kind, std::string message,
                 std::u32string excerpt = std::u32string()) {
  ZPlacedFinding placed{kNoPlace, ZFinding{}};
  placed.finding.kind = kind;
  placed.finding.excerpt = std::move(excerpt);
  placed.finding.message = std::move(message);
  findings->push_back(std::move(placed));
}

// Names a separator of the catalogue that splits `text` into records of the
// same number of fields, two or more, where `separatorId` splits it as
// `whatHappens` says: into single fields, or records of different widths.
void SuggestSeparator(const ZText& text, int separatorId, const char* whatHappens,
                      std::vector<ZPlacedFinding>* findings) {
  const ZSteadySeparator best = FindSteadySeparator(text, separatorId);
  if (best.id < 0) return;
  AddUnplaced(findings, ZFindingKind::kOtherSeparator,
              std::string("at the separator ") + SeparatorOptionName(separatorId) + " " + whatHappens +
                  ", while at " + SeparatorOptionName(best.id) + " " +
                  (best.records == 1 ? "the record has "
                                     : "each of the " + std::to_string(best.records) + " records has ") +
                  std::to_string(best.fields) + " fields: " + TrySeparator(best.id));
  findings->back().finding.load.otherSeparator = ZLoadClaim::ZOtherSeparator{
      best.id, static_cast<uint32_t>(best.records), static_cast<uint32_t>(best.fields)};
}

// A UTF-16 file, read in `lines`, whose lines end in LF alone. `loads`:
// Load builds a table, the one row.
void CheckUtf16LineEnds(ZEncoding encoding, const std::vector<ZLine>& lines, bool loads,
                        std::vector<ZPlacedFinding>* findings) {
  if (encoding != ZEncoding::kUTF16LE && encoding != ZEncoding::kUTF16BE) return;
  // No CR ends a line, yet the text held LFs, which decoding dropped.
  if (lines.size() != 1 || lines[0].end != NInspect::ZLineEnd::kEndOfFile || lines[0].droppedLineFeeds == 0) {
    return;
  }
  AddUnplaced(findings, ZFindingKind::kUtf16LineFeeds,
              "the UTF-16 lines end in LF alone, but Load ends UTF-16 lines at CR only: the whole file loads "
              "as one record");
  if (loads) findings->back().finding.load.rows = 1;
}

// An 8-bit file without a mark that is UTF-8 beyond ASCII, read in `lines`:
// a finding placed at its first byte beyond ASCII, whose position in `text`
// goes with the finding's index to `cellsToPlace` where Load keeps it.
void CheckUtf8WithoutMark(const std::string& bytes, ZEncoding encoding, const ZText& text,
                          const std::vector<ZLine>& lines, std::vector<ZPlacedFinding>* findings,
                          std::vector<std::pair<size_t, size_t>>* cellsToPlace) {
  if (encoding != ZEncoding::kANSI) return;
  const auto beyondAscii = std::find_if(bytes.begin(), bytes.end(), [](char byte) { return byte & 0x80; });
  if (beyondAscii == bytes.end() || !IsUtf8(bytes)) return;
  const uint64_t first = static_cast<uint64_t>(beyondAscii - bytes.begin());
  const ZLine& line =
      *(std::upper_bound(lines.begin(), lines.end(), first,
                         [](uint64_t byte, const ZLine& next) { return byte < next.byteStart; }) -
        1);
  const ZText asUtf8 = NInspect::DecodeLine(ZEncoding::kUTF8, bytes.data() + line.byteStart,
                                            static_cast<size_t>(line.endByte - line.byteStart));
  ZPlacedFinding placed{line.textStart, ZFinding{}, first};
  placed.finding.kind = ZFindingKind::kUtf8WithoutMark;
  placed.finding.excerpt = Excerpt(text, line.textStart, LineEnd(text, line));
  placed.finding.message =
      "no byte-order mark, so Load reads the file as Windows-1252, but it is UTF-8 (the bytes EF BB BF at "
      "its "
      "start would make Load read it so); this line, " +
      Quoted(Excerpt(asUtf8.data(), asUtf8.size())) + " in UTF-8, loads as";
  // Each byte of a Windows-1252 line is one unit of its text, up to a NUL.
  if (line.cutByte == NInspect::kNotCut || first < line.cutByte) {
    cellsToPlace->emplace_back(line.textStart + static_cast<size_t>(first - line.byteStart),
                               findings->size());
  }
  findings->push_back(std::move(placed));
}

// The findings for the 8-bit lines that a NUL byte cuts, each with the
// index it takes in `findings` and the end of its line in `text`, by which
// the split walk places its cell, in `cellsToPlace`.
void AddLinesCutAtNul(const std::string& bytes, ZEncoding encoding, const ZText& text,
                      const std::vector<ZLine>& lines, std::vector<ZPlacedFinding>* findings,
                      std::vector<std::pair<size_t, size_t>>* cellsToPlace) {
  for (const ZLine& line : lines) {
    if (line.cutByte == NInspect::kNotCut) continue;
    const auto cut = bytes.begin() + static_cast<std::ptrdiff_t>(line.cutByte);
    const auto end = bytes.begin() + static_cast<std::ptrdiff_t>(line.endByte);
    // NULs that only pad a line's end take nothing a person wrote.
    if (std::all_of(cut, end, [](char byte) { return byte == 0; })) continue;
    const size_t droppedBytes = static_cast<size_t>(line.endByte - line.cutByte - 1);
    const ZText dropped = NInspect::DecodeLine(encoding, &*cut + 1, droppedBytes);
    const size_t endOfLine = LineEnd(text, line);
    cellsToPlace->emplace_back(endOfLine, findings->size());
    findings->push_back(ZPlacedFinding{endOfLine, ZFinding{}, line.cutByte});
    ZFinding& finding = findings->back().finding;
    finding.kind = ZFindingKind::kNulCut;
    finding.excerpt = Excerpt(dropped.data(), dropped.size());
    finding.message = "a NUL byte cuts this line: Load drops it and the " +
                      Plural(droppedBytes, "byte", "bytes") + " after it";
  }
}

// A refusal: Load returns false and leaves the table as it was.
void AddRefused(std::vector<ZPlacedFinding>* findings, std::string message) {
  AddUnplaced(findings, ZFindingKind::kRefused, std::move(message));
  findings->back().finding.load.returns = false;
  findings->back().finding.load.tableUnchanged = true;
}

// Walks the split of `text` (from a file of `fileBytes` bytes) at
// `separatorId` with `walk`, and adds what the whole split tells: a refusal,
// a large table, lines ended by CR alone, short records and blank lines, a
// better separator. `nulUnits`: the text holds NUL units, which cut fields.
// Returns whether Load builds a table: it does not refuse the text (where it
// does, the walk found nothing).
bool CheckSplit(const ZText& text, uint64_t fileBytes, int separatorId, bool nulUnits, ZSplitWalk* walk,
                std::vector<ZPlacedFinding>* findings) {
  const ZChar separator = NInspect::SeparatorOf(separatorId);
  if (text.empty()) {
    AddRefused(findings, "the file holds no text: Load refuses it, leaving the table as it was");
    return false;
  }
  // One split feeds the walk and the measure; where Load refuses the text,
  // the findings go back to what they were before it.
  std::vector<ZPlacedFinding> beforeSplit = *findings;
  NInspect::ZSplitMeasure measure;
  if (!NInspect::TraceScannerSplit(text, separator, [&](const ZFieldSpan& span) {
        walk->Field(span);
        measure.Field(text.data(), span, nulUnits);
      })) {
    *findings = std::move(beforeSplit);
    AddRefused(findings,
               "the regular-expression library gives up on this file: Load refuses it, leaving the table as "
               "it was");
    return false;
  }
  if (IsLargeTable(measure.measure().bytes, fileBytes)) {
    AddUnplaced(findings, ZFindingKind::kLargeTable,
                TableSizeText(measure.measure()) + ", more than " + std::to_string(kLargeTableFactor) +
                    " times the file's " + Plural(fileBytes, "byte", "bytes"));
    findings->back().finding.load.rows = static_cast<uint32_t>(measure.measure().rows);
    findings->back().finding.load.columns = static_cast<uint32_t>(measure.measure().columns);
  }
  walk->NoteCarriageReturns();
  walk->NoteRecordWidths();
  if (walk->stopped()) {
    SuggestSeparator(text, separatorId, "Load stops at a record wider than the first", findings);
  } else if (walk->width() == 1) {
    SuggestSeparator(text, separatorId, "every record is one field", findings);
  } else if (!walk->steady()) {
    SuggestSeparator(text, separatorId, "the records have different numbers of fields", findings);
  }
  return true;
}

// The findings in the order of the file, those with no place first, each
// with its line and offset (`bytes` decoded in `encoding` into `lines`);
// those beyond `stopPosition`, where Load stops, go: what lies there is
// never read.
std::vector<ZFinding> InFileOrder(std::vector<ZPlacedFinding> findings, size_t stopPosition,
                                  const std::string& bytes, ZEncoding encoding,
                                  const std::vector<ZLine>& lines) {
  findings.erase(std::remove_if(findings.begin(), findings.end(),
                                [stopPosition](const ZPlacedFinding& placed) {
                                  return placed.position != kNoPlace && placed.position > stopPosition;
                                }),
                 findings.end());
  std::stable_sort(findings.begin(), findings.end(), [](const ZPlacedFinding& a, const ZPlacedFinding& b) {
    return (a.position == kNoPlace ? 0 : a.position + 1) < (b.position == kNoPlace ? 0 : b.position + 1);
  });
  std::vector<ZFinding> out;
  out.reserve(findings.size());
  NInspect::ZByteMap byteMap(bytes, encoding, lines);
  for (ZPlacedFinding& placed : findings) {
    if (placed.position != kNoPlace) {
      placed.finding.line = FileLine(lines, placed.position);
      placed.finding.offset = placed.byte == kByteOfPosition ? byteMap.ByteOf(placed.position) : placed.byte;
    }
    out.push_back(std::move(placed.finding));
  }
  return out;
}

}  // namespace

int SteadySeparator(const std::string& bytes) {
  ZText text = NInspect::Decode(bytes).text;
  if (text.empty()) return -1;
  EndWithLineFeed(&text);
  return FindSteadySeparator(text, -1).id;
}

ZSteadySeparator FindSteadySeparator(const ZText& text, int exceptId) {
  ZSteadySeparator best;
  for (int id = 0; id < NInspect::SeparatorCount(); ++id) {
    if (id == exceptId) continue;
    const ZRecordShape shape = ShapeOf(text, NInspect::SeparatorOf(id));
    if (shape.split && shape.steady && shape.fieldsOfFirst > std::max<uint64_t>(best.fields, 1)) {
      best = ZSteadySeparator{id, shape.records, shape.fieldsOfFirst};
    }
  }
  return best;
}

std::string TrySeparator(int separatorId) { return "try --separator " + SeparatorOptionName(separatorId); }

std::string CheckCommandLine(const std::string& path, int separatorId) {
  std::string command = "tavrel check ";
  if (separatorId != kDefaultSeparatorID) {
    command += std::string("--separator ") + SeparatorOptionName(separatorId) + " ";
  }
  return command + Shown(path);
}

std::string SeparatorHint(ZText text, int separatorId) {
  EndWithLineFeed(&text);
  if (text.empty() || ShapeOf(text, NInspect::SeparatorOf(separatorId)).steady) return std::string();
  const ZSteadySeparator best = FindSteadySeparator(text, separatorId);
  return best.id < 0 ? std::string() : TrySeparator(best.id);
}

bool ReadAsLoadDoes(const ZText& widePath, std::string* bytes, std::string* reason,
                    const NInspect::ZReadProgress& onRead) {
  switch (NInspect::ReadFile(widePath, bytes, onRead)) {
    case NInspect::ZReadResult::kDirectory:
      *reason = "it is a directory";
      return false;
    case NInspect::ZReadResult::kCharacterDevice:
      *reason = "it is a character device, which may never end";
      return false;
    case NInspect::ZReadResult::kNotOpened:
      *reason = std::strerror(errno);
      return false;
    case NInspect::ZReadResult::kNotReadToEnd:
      *reason = "it cannot be read to its end";
      return false;
    default:
      return true;
  }
}

std::string TableSizeText(const NInspect::ZTableMeasure& measure) {
  return Plural(measure.rows, "row", "rows") + " of " + Plural(measure.columns, "column", "columns") +
         ", every row as wide as the first, take " + Plural(measure.bytes, "byte", "bytes") + " in memory";
}

bool LosesText(const ZFinding& finding) {
  switch (finding.kind) {
    case ZFindingKind::kDroppedText:
    case ZFindingKind::kWiderRecord:
    case ZFindingKind::kNulCut:
    case ZFindingKind::kRefused:
      return true;
    default:
      return false;
  }
}

std::vector<ZFinding> CheckBytes(const std::string& bytes, int separatorId) {
  std::vector<ZLine> lines;
  NInspect::ZDecoded decoded = NInspect::Decode(bytes, &lines);
  const ZEncoding encoding = decoded.encoding;
  const bool eightBit = encoding == ZEncoding::kANSI || encoding == ZEncoding::kUTF8;
  ZText text = std::move(decoded.text);
  EndWithLineFeed(&text);
  // A CR in an 8-bit file ends no line: it stays in the text.
  std::vector<size_t> carriageReturns;
  for (size_t at = 0; eightBit && at < text.size(); ++at) {
    if (text[at] == NCharacters::kCarriageReturn) carriageReturns.push_back(at);
  }

  std::vector<ZPlacedFinding> findings;
  std::vector<std::pair<size_t, size_t>> cellsToPlace;
  CheckUtf8WithoutMark(bytes, encoding, text, lines, &findings, &cellsToPlace);
  AddLinesCutAtNul(bytes, encoding, text, lines, &findings, &cellsToPlace);
  std::sort(cellsToPlace.begin(), cellsToPlace.end());
  const bool nulUnits = !eightBit && std::find(text.begin(), text.end(), ZChar(0)) != text.end();
  ZSplitWalk walk(text, lines, std::move(carriageReturns), nulUnits, eightBit, &findings);
  walk.PlaceCells(std::move(cellsToPlace));
  const bool loads = CheckSplit(text, bytes.size(), separatorId, nulUnits, &walk, &findings);
  CheckUtf16LineEnds(encoding, lines, loads, &findings);
  return InFileOrder(std::move(findings), loads ? walk.stopPosition() : text.size(), bytes, encoding, lines);
}

void PrintFindings(const std::string& file, const std::vector<ZFinding>& findings, std::ostream& out) {
  for (const ZFinding& finding : findings) {
    out << file << ':';
    if (finding.line > 0) {
      out << finding.line << ": byte " << finding.offset << (finding.hasCell ? ", " : ": ");
    } else {
      out << ' ';
    }
    if (finding.hasCell) out << "row " << finding.row << ", column " << finding.column << ": ";
    out << finding.message;
    if (!finding.excerpt.empty()) out << ": " << Quoted(finding.excerpt);
    out << '\n';
  }
}

namespace {

// `value` as JSON, null where it is empty.
template <class Value, class ToJson>
nlohmann::json OrNull(const std::optional<Value>& value, ToJson&& toJson) {
  return value ? toJson(*value) : nlohmann::json(nullptr);
}

nlohmann::json LoadClaimJson(const ZLoadClaim& load) {
  const auto same = [](auto value) { return nlohmann::json(value); };
  const auto text = [](const std::u32string& text) { return nlohmann::json(NInspect::Utf8Of(text)); };
  nlohmann::json object;
  object["returns"] = OrNull(load.returns, same);
  object["tableUnchanged"] = load.tableUnchanged ? nlohmann::json(true) : nlohmann::json(nullptr);
  object["rows"] = OrNull(load.rows, same);
  object["columns"] = OrNull(load.columns, same);
  object["stopRowCells"] = OrNull(load.stopRowCells, [&](const std::vector<std::u32string>& cells) {
    nlohmann::json array = nlohmann::json::array();
    for (const std::u32string& cell : cells) array.push_back(text(cell));
    return array;
  });
  object["cellText"] = OrNull(load.cellText, text);
  object["otherSeparator"] = OrNull(load.otherSeparator, [](const ZLoadClaim::ZOtherSeparator& other) {
    return nlohmann::json{
        {"separator", SeparatorOptionName(other.id)}, {"rows", other.rows}, {"columns", other.columns}};
  });
  return object;
}

}  // namespace

void PrintFindingsJson(const std::vector<ZFileFindings>& files, std::ostream& out) {
  static const char* const kKindNames[] = {
      "dropped-text",         "wider-record",    "nul-cut",      "refused",     "utf8-without-mark",
      "utf16-lf-line-ends",   "other-separator", "cr-line-ends", "large-table", "lone-cr",
      "crlf-in-quoted-field", "short-records",   "blank-lines"};
  static_assert(
      sizeof kKindNames / sizeof kKindNames[0] == static_cast<size_t>(ZFindingKind::kBlankLines) + 1,
      "a name for every kind of finding");
  nlohmann::json array = nlohmann::json::array();
  for (const ZFileFindings& file : files) {
    for (const ZFinding& finding : file.findings) {
      nlohmann::json object;
      object["file"] = file.file;
      object["kind"] = kKindNames[static_cast<int>(finding.kind)];
      object["line"] = finding.line > 0 ? nlohmann::json(finding.line) : nlohmann::json(nullptr);
      object["offset"] = finding.line > 0 ? nlohmann::json(finding.offset) : nlohmann::json(nullptr);
      object["row"] = finding.hasCell ? nlohmann::json(finding.row) : nlohmann::json(nullptr);
      object["column"] = finding.hasCell ? nlohmann::json(finding.column) : nlohmann::json(nullptr);
      object["count"] = finding.count > 0 ? nlohmann::json(finding.count) : nlohmann::json(nullptr);
      object["excerpt"] = NInspect::Utf8Of(finding.excerpt);
      object["message"] = finding.message;
      object["load"] = LoadClaimJson(finding.load);
      array.push_back(std::move(object));
    }
  }
  out << ShownJson(array.dump(2)) << '\n';
}

}  // namespace NTool
