#include "Check.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cwchar>
#include <nlohmann/json.hpp>
#include <utility>

#include "Separators.h"
#include "Tavrel/Inspect.h"
#include "Text.h"

namespace tavrel_tool {
namespace {

using NInspect::ZEncoding;
using NInspect::ZFieldSpan;

using NCharacters::kCarriageReturn;
using NCharacters::kLineFeed;

// Excerpts stop after this many code units, ended by "…".
const size_t kExcerptUnits = 40;

// Where a finding lies in the decoded text, which orders the findings and
// gives their lines; kNoPlace for a finding about the whole file.
const size_t kNoPlace = ~size_t(0);
struct PlacedFinding {
  size_t position;
  Finding finding;
};

std::string Quoted(const std::u32string& text) { return "\"" + ToUtf8(OneLine(text)) + "\""; }

std::u32string Excerpt(const ZChar* units, size_t count) {
  if (count <= kExcerptUnits) return CodePoints(units, count);
  return CodePoints(units, kExcerptUnits) + U"…";
}

std::u32string Excerpt(const ZText& text, size_t begin, size_t end) {
  return Excerpt(text.data() + begin, end - begin);
}

ZChar SeparatorOf(int separator_id) { return ZCSVTable().GetSeparator(separator_id); }

std::string Plural(uint64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The file's lines as Load reads them: the positions of the decoded text's
// LFs; and of an 8-bit file's, the CRs that stay in its text, those not
// followed by LF.
class LineEnds {
 public:
  LineEnds(const ZText& text, bool eight_bit) {
    for (size_t at = 0; at < text.size(); ++at) {
      if (text[at] == kLineFeed) {
        line_feeds_.push_back(at);
      } else if (eight_bit && text[at] == kCarriageReturn) {
        carriage_returns_.push_back(at);
      }
    }
  }
  // The line, from 1, that holds `position`.
  uint64_t Of(size_t position) const {
    return 1 + static_cast<uint64_t>(std::lower_bound(line_feeds_.begin(), line_feeds_.end(), position) -
                                     line_feeds_.begin());
  }
  // Where line `line` (from 1) starts and ends (its LF, or the text's end).
  size_t Start(uint64_t line) const { return line <= 1 ? 0 : line_feeds_[line - 2] + 1; }
  size_t End(uint64_t line, size_t text_size) const {
    return line <= line_feeds_.size() ? line_feeds_[line - 1] : text_size;
  }
  const std::vector<size_t>& carriage_returns() const { return carriage_returns_; }

 private:
  std::vector<size_t> line_feeds_;
  std::vector<size_t> carriage_returns_;
};

// The 8-bit lines that a NUL byte cuts: for each, its line number and the
// bytes Load leaves out (the NUL and what follows it up to the line's end),
// by the rules Load reads 8-bit lines with.
struct CutLine {
  uint64_t line;
  std::string dropped;
};
std::vector<CutLine> LinesCutAtNul(const std::string& bytes, size_t start) {
  std::vector<CutLine> cut;
  uint64_t line = 1;
  for (size_t at = start; at < bytes.size(); ++line) {
    size_t end = bytes.find('\n', at);
    const size_t next = end == std::string::npos ? bytes.size() : end + 1;
    if (end == std::string::npos) end = bytes.size();
    size_t kept_end = end;
    if (end != bytes.size() && kept_end > at && bytes[kept_end - 1] == '\r') --kept_end;
    const size_t nul =
        static_cast<size_t>(std::find(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                      bytes.begin() + static_cast<std::ptrdiff_t>(kept_end), '\0') -
                            bytes.begin());
    // NULs that only pad a line's end take nothing a person wrote.
    if (nul < kept_end && bytes.find_first_not_of('\0', nul) < kept_end) {
      cut.push_back(CutLine{line, bytes.substr(nul, kept_end - nul)});
    }
    at = next;
  }
  return cut;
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

// Whether UTF-16 `bytes` from `start` hold a LF code unit and no CR one.
bool EndsLinesInLineFeedsOnly(const std::string& bytes, size_t start, bool big_endian) {
  bool line_feed = false;
  for (size_t at = start; at + 1 < bytes.size(); at += 2) {
    const unsigned char first = bytes[at];
    const unsigned char second = bytes[at + 1];
    const unsigned unit = big_endian ? (first << 8 | second) : (second << 8 | first);
    if (unit == 0x0D) return false;
    if (unit == 0x0A) line_feed = true;
  }
  return line_feed;
}

// The fields of each record that a split of `text` at `separator` gives.
struct RecordShape {
  bool split = false;  // false where Load refuses the text
  bool steady = true;  // every record has as many fields as the first
  uint64_t records = 0;
  uint64_t fields_of_first = 0;
};
RecordShape ShapeOf(const ZText& text, ZChar separator) {
  RecordShape shape;
  uint64_t fields = 0;
  shape.split = NInspect::TraceScannerSplit(text, separator, [&](const ZFieldSpan& span) {
    ++fields;
    if (text[span.end] != kLineFeed) return;
    if (shape.records == 0) shape.fields_of_first = fields;
    shape.steady = shape.steady && fields == shape.fields_of_first;
    ++shape.records;
    fields = 0;
  });
  return shape;
}

// Walks the split as Load fills the table, noting the text it drops, the
// record where it stops, how wide its records are, and the CRs it keeps
// outside quoted fields.
class SplitWalk {
 public:
  // `nul_units`: the text holds NUL units (only UTF-16 text can), which cut
  // fields.
  SplitWalk(const ZText& text, const LineEnds& lines, bool nul_units, std::vector<PlacedFinding>* findings)
      : text_(text), lines_(lines), nul_units_(nul_units), findings_(findings) {}

  // Places the cell of the field that holds each position in `positions`
  // (ascending) on the finding with the same index in `findings_`.
  void PlaceCells(std::vector<std::pair<size_t, size_t>> positions) {
    cells_to_place_ = std::move(positions);
  }

  void Field(const ZFieldSpan& span) {
    if (stopped_) return;
    if (span.begin > expected_) Dropped(expected_, span);
    if (row_ > 0 && column_ >= width_) return Stop(span);
    if (nul_units_) CutAtNul(span);
    PassCarriageReturns(span);
    for (; next_cell_ < cells_to_place_.size() && cells_to_place_[next_cell_].first <= span.end;
         ++next_cell_) {
      Finding& finding = (*findings_)[cells_to_place_[next_cell_].second].finding;
      finding.has_cell = true;
      finding.row = row_;
      finding.column = column_;
    }
    expected_ = span.end + 1;
    if (text_[span.end] != kLineFeed) {
      ++column_;
      return;
    }
    ++records_;
    if (row_ > 0 && column_ + 1 != width_) steady_ = false;
    if (expected_ < text_.size()) {
      if (row_ == 0) width_ = std::max<uint32_t>(column_ + 1, 1);
      ++row_;
      column_ = 0;
    }
  }

  // Once the walk is done: a finding when the lines evidently end in CR
  // alone, which Load does not end a line at. CRs not followed by LF outside
  // quoted fields, at least as many as the LFs that end records, say so; a
  // CR inside a quoted field is the field's own.
  void NoteCarriageReturnLineEnds() {
    if (lone_carriage_returns_ == 0 || lone_carriage_returns_ < records_) return;
    Add(first_lone_carriage_return_.position, FindingKind::kCrLineEnds,
        std::move(first_lone_carriage_return_.finding.excerpt),
        std::string("the lines end in CR alone, but Load ends the lines of an 8-bit file only at LF: ") +
            (records_ == 1 ? "all the records run together into the cells of one row"
                           : "the records between two LFs run together into the cells of one row") +
            " (convert the line ends to LF first, for example with tr '\\r' '\\n' < IN > OUT)");
    findings_->back().finding.row = first_lone_carriage_return_.finding.row;
    findings_->back().finding.column = first_lone_carriage_return_.finding.column;
  }

  bool stopped() const { return stopped_; }
  size_t stop_position() const { return stopped_ ? stop_position_ : text_.size(); }
  // The number of fields of the first record once it has ended.
  uint32_t width() const { return row_ == 0 ? column_ + 1 : width_; }
  // Whether every record walked has as many fields as the first.
  bool steady() const { return steady_; }

 private:
  void Add(size_t position, FindingKind kind, std::u32string excerpt, std::string message) {
    PlacedFinding placed{position, Finding{}};
    placed.finding.kind = kind;
    placed.finding.has_cell = true;
    placed.finding.row = row_;
    placed.finding.column = column_;
    placed.finding.excerpt = std::move(excerpt);
    placed.finding.message = std::move(message);
    findings_->push_back(std::move(placed));
  }

  // The text from `begin` up to the field `next` goes. Two quotation marks
  // just before an empty field are an empty quoted field: the cell is empty,
  // as written.
  void Dropped(size_t begin, const ZFieldSpan& next) {
    if (NInspect::IsEmptyQuotedField(text_.data(), begin, next)) return;
    std::string message = "Load drops this text";
    if (next.quoted) {
      const uint64_t breaks =
          static_cast<uint64_t>(std::count(text_.begin() + static_cast<std::ptrdiff_t>(next.begin),
                                           text_.begin() + static_cast<std::ptrdiff_t>(next.end), kLineFeed));
      if (breaks > 0) {
        message += " (the quotation mark after it opens a field that runs to line " +
                   std::to_string(lines_.Of(next.end)) + ", taking " +
                   Plural(breaks, "line break", "line breaks") + " into one cell)";
      }
    }
    Add(begin, FindingKind::kDroppedText, Excerpt(text_, begin, next.begin), message);
  }

  // A cell holds its field up to the first NUL, which only UTF-16 text can
  // hold (8-bit lines are cut at a NUL byte before the split).
  void CutAtNul(const ZFieldSpan& span) {
    const size_t value_end = span.quoted ? span.end - 1 : span.end;
    const auto value_begin = text_.begin() + static_cast<std::ptrdiff_t>(span.begin);
    const size_t nul = static_cast<size_t>(
        std::find(value_begin, text_.begin() + static_cast<std::ptrdiff_t>(value_end), ZChar(0)) -
        text_.begin());
    // NULs that only pad a field's end take nothing a person wrote.
    if (nul >= value_end || std::all_of(text_.begin() + static_cast<std::ptrdiff_t>(nul),
                                        text_.begin() + static_cast<std::ptrdiff_t>(value_end),
                                        [](ZChar unit) { return unit == 0; })) {
      return;
    }
    Add(nul, FindingKind::kNulCut, Excerpt(text_, nul + 1, value_end),
        "a NUL code unit cuts this field: Load keeps the text before it and drops it and the " +
            Plural(value_end - nul - 1, "code unit", "code units") + " after it");
  }

  // Counts the CRs up to `span`'s end that lie outside quoted fields: in the
  // text dropped before it, or in it when it is unquoted. Keeps the first
  // one's place, cell, and text up to the field's end.
  void PassCarriageReturns(const ZFieldSpan& span) {
    const std::vector<size_t>& carriage_returns = lines_.carriage_returns();
    for (; next_carriage_return_ < carriage_returns.size() &&
           carriage_returns[next_carriage_return_] < span.end;
         ++next_carriage_return_) {
      const size_t position = carriage_returns[next_carriage_return_];
      if (span.quoted && position >= span.begin) continue;
      if (lone_carriage_returns_++ > 0) continue;
      first_lone_carriage_return_.position = position;
      first_lone_carriage_return_.finding.row = row_;
      first_lone_carriage_return_.finding.column = column_;
      first_lone_carriage_return_.finding.excerpt =
          Excerpt(text_, position < span.begin ? expected_ : span.begin, span.end);
    }
  }

  void Stop(const ZFieldSpan& span) {
    Add(span.begin, FindingKind::kWiderRecord, Excerpt(text_, span.begin, span.end),
        "this record has more fields than the " + std::to_string(width_) +
            " of the first: Load stops at this field and returns false, leaving out this row and all after "
            "it");
    stopped_ = true;
    stop_position_ = span.begin;
  }

  const ZText& text_;
  const LineEnds& lines_;
  const bool nul_units_;
  std::vector<PlacedFinding>* const findings_;
  std::vector<std::pair<size_t, size_t>> cells_to_place_;
  size_t next_cell_ = 0;
  size_t expected_ = 0;
  uint32_t row_ = 0;
  uint32_t column_ = 0;
  uint32_t width_ = 0;
  uint64_t records_ = 0;  // the LFs that end records
  bool steady_ = true;
  bool stopped_ = false;
  size_t stop_position_ = 0;
  size_t next_carriage_return_ = 0;
  uint64_t lone_carriage_returns_ = 0;  // CRs outside quoted fields
  PlacedFinding first_lone_carriage_return_{0, Finding{}};
};

void AddUnplaced(std::vector<PlacedFinding>* findings, FindingKind kind, std::string message,
                 std::u32string excerpt = std::u32string()) {
  PlacedFinding placed{kNoPlace, Finding{}};
  placed.finding.kind = kind;
  placed.finding.excerpt = std::move(excerpt);
  placed.finding.message = std::move(message);
  findings->push_back(std::move(placed));
}

// Names a separator of the catalogue that splits `text` into records of the
// same number of fields, two or more, where `separator_id` splits it as
// `what_happens` says: into single fields, or records of different widths.
void SuggestSeparator(const ZText& text, int separator_id, const char* what_happens,
                      std::vector<PlacedFinding>* findings) {
  int best = -1;
  RecordShape best_shape;
  for (int id = 0; id < kSeparatorCount; ++id) {
    if (id == separator_id) continue;
    const RecordShape shape = ShapeOf(text, SeparatorOf(id));
    if (shape.split && shape.steady &&
        shape.fields_of_first > std::max<uint64_t>(best_shape.fields_of_first, 1)) {
      best = id;
      best_shape = shape;
    }
  }
  if (best < 0) return;
  AddUnplaced(
      findings, FindingKind::kOtherSeparator,
      std::string("at the separator ") + SeparatorOptionName(separator_id) + " " + what_happens +
          ", while at " + SeparatorOptionName(best) + " " +
          (best_shape.records == 1 ? "the record has "
                                   : "each of the " + std::to_string(best_shape.records) + " records has ") +
          std::to_string(best_shape.fields_of_first) + " fields: try --separator " +
          SeparatorOptionName(best));
}

// What the bytes' encoding does that a person may not expect.
void CheckEncoding(const std::string& bytes, ZEncoding encoding, size_t start, const ZText& text,
                   const LineEnds& lines, std::vector<PlacedFinding>* findings) {
  if (encoding == ZEncoding::kUTF16LE || encoding == ZEncoding::kUTF16BE) {
    if (EndsLinesInLineFeedsOnly(bytes, start, encoding == ZEncoding::kUTF16BE)) {
      AddUnplaced(findings, FindingKind::kUtf16LineFeeds,
                  "the UTF-16 lines end in LF alone, but Load ends UTF-16 lines at CR only: the whole file "
                  "loads as one record");
    }
    return;
  }
  if (encoding != ZEncoding::kANSI) return;
  const auto beyond_ascii = std::find_if(bytes.begin(), bytes.end(), [](char byte) { return byte & 0x80; });
  if (beyond_ascii == bytes.end() || !IsUtf8(bytes)) return;
  const size_t first = static_cast<size_t>(beyond_ascii - bytes.begin());
  const uint64_t line = 1 + static_cast<uint64_t>(std::count(bytes.begin(), beyond_ascii, '\n'));
  const size_t line_start = bytes.rfind('\n', first) == std::string::npos ? 0 : bytes.rfind('\n', first) + 1;
  const size_t line_end = std::min(bytes.find('\n', first), bytes.size());
  const ZText as_utf8 =
      NInspect::DecodeLine(ZEncoding::kUTF8, bytes.data() + line_start, line_end - line_start);
  const size_t start_in_text = lines.Start(line);
  PlacedFinding placed{start_in_text, Finding{}};
  placed.finding.kind = FindingKind::kUtf8WithoutMark;
  placed.finding.excerpt = Excerpt(text, start_in_text, lines.End(line, text.size()));
  placed.finding.message =
      "no byte-order mark, so Load reads the file as Windows-1252, but it is UTF-8 (the bytes EF BB BF at "
      "its "
      "start would make Load read it so); this line, " +
      Quoted(Excerpt(as_utf8.data(), as_utf8.size())) + " in UTF-8, loads as";
  findings->push_back(std::move(placed));
}

}  // namespace

bool ReadAsLoadDoes(const ZText& wide_path, std::string* bytes, std::string* reason) {
  switch (NInspect::ReadFile(wide_path, bytes)) {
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

bool LosesText(const Finding& finding) {
  switch (finding.kind) {
    case FindingKind::kDroppedText:
    case FindingKind::kWiderRecord:
    case FindingKind::kNulCut:
    case FindingKind::kRefused:
      return true;
    default:
      return false;
  }
}

uint64_t CountPlacesLosingText(const ZText& wide_path, int separator_id) {
  uint64_t places = 0;
  if (NInspect::CountLostText(wide_path, SeparatorOf(separator_id), &places)) return places;
  std::string bytes;
  std::string reason;
  if (!ReadAsLoadDoes(wide_path, &bytes, &reason)) return 0;
  const std::vector<Finding> findings = CheckBytes(bytes, separator_id);
  return static_cast<uint64_t>(std::count_if(findings.begin(), findings.end(), LosesText));
}

std::vector<Finding> CheckBytes(const std::string& bytes, int separator_id) {
  NInspect::ZDecoded decoded = NInspect::Decode(bytes);
  const ZEncoding encoding = decoded.encoding;
  const size_t start = decoded.start;
  const bool eight_bit = encoding == ZEncoding::kANSI || encoding == ZEncoding::kUTF8;
  ZText text = std::move(decoded.text);
  if (!text.empty() && text.back() != kLineFeed) text.push_back(kLineFeed);
  const LineEnds lines(text, eight_bit);

  std::vector<PlacedFinding> findings;
  CheckEncoding(bytes, encoding, start, text, lines, &findings);
  std::vector<std::pair<size_t, size_t>> cut_cells;
  if (eight_bit && std::memchr(bytes.data() + start, 0, bytes.size() - start) != nullptr) {
    for (const CutLine& cut : LinesCutAtNul(bytes, start)) {
      const ZText dropped = NInspect::DecodeLine(encoding, cut.dropped.data() + 1, cut.dropped.size() - 1);
      const size_t end_of_line = lines.End(cut.line, text.size());
      cut_cells.emplace_back(end_of_line, findings.size());
      findings.push_back(PlacedFinding{end_of_line, Finding{}});
      Finding& finding = findings.back().finding;
      finding.kind = FindingKind::kNulCut;
      finding.excerpt = Excerpt(dropped.data(), dropped.size());
      finding.message = "a NUL byte cuts this line: Load drops it and the " +
                        Plural(cut.dropped.size() - 1, "byte", "bytes") + " after it";
    }
  }

  const ZChar separator = SeparatorOf(separator_id);
  const bool nul_units = !eight_bit && std::find(text.begin(), text.end(), ZChar(0)) != text.end();
  SplitWalk walk(text, lines, nul_units, &findings);
  walk.PlaceCells(cut_cells);
  if (text.empty()) {
    AddUnplaced(&findings, FindingKind::kRefused, "the file holds no text: Load refuses it");
  } else if (!NInspect::TraceSplit(text, separator, [&walk](const ZFieldSpan& span) { walk.Field(span); })) {
    AddUnplaced(
        &findings, FindingKind::kRefused,
        "the regular-expression library gives up on this file: Load refuses it, leaving the table as it "
        "was");
  } else {
    NInspect::ZTableMeasure measure;
    if (NInspect::MeasureText(text, separator, &measure) && IsLargeTable(measure.bytes, bytes.size())) {
      AddUnplaced(&findings, FindingKind::kLargeTable,
                  TableSizeText(measure) + ", more than " + std::to_string(kLargeTableFactor) +
                      " times the file's " + Plural(bytes.size(), "byte", "bytes"));
    }
    walk.NoteCarriageReturnLineEnds();
    if (walk.stopped()) {
      SuggestSeparator(text, separator_id, "Load stops at a record wider than the first", &findings);
    } else if (walk.width() == 1) {
      SuggestSeparator(text, separator_id, "every record is one field", &findings);
    } else if (!walk.steady()) {
      SuggestSeparator(text, separator_id, "the records have different numbers of fields", &findings);
    }
  }

  // What lies beyond the record where Load stops is never read.
  findings.erase(std::remove_if(findings.begin(), findings.end(),
                                [&](const PlacedFinding& placed) {
                                  return placed.position != kNoPlace &&
                                         placed.position > walk.stop_position();
                                }),
                 findings.end());
  std::stable_sort(findings.begin(), findings.end(), [](const PlacedFinding& a, const PlacedFinding& b) {
    return (a.position == kNoPlace ? 0 : a.position + 1) < (b.position == kNoPlace ? 0 : b.position + 1);
  });
  std::vector<Finding> out;
  for (PlacedFinding& placed : findings) {
    if (placed.position != kNoPlace) placed.finding.line = lines.Of(placed.position);
    out.push_back(std::move(placed.finding));
  }
  return out;
}

void PrintFindings(const std::string& file, const std::vector<Finding>& findings, std::ostream& out) {
  for (const Finding& finding : findings) {
    out << file << ':';
    if (finding.line > 0) out << finding.line << ':';
    out << ' ';
    if (finding.has_cell) out << "row " << finding.row << ", column " << finding.column << ": ";
    out << finding.message;
    if (!finding.excerpt.empty()) out << ": " << Quoted(finding.excerpt);
    out << '\n';
  }
}

void PrintFindingsJson(const std::vector<Finding>& findings, std::ostream& out) {
  static const char* const kKindNames[] = {"dropped-text",    "wider-record",      "nul-cut",
                                           "refused",         "utf8-without-mark", "utf16-lf-line-ends",
                                           "other-separator", "cr-line-ends",      "large-table"};
  nlohmann::json array = nlohmann::json::array();
  for (const Finding& finding : findings) {
    nlohmann::json object;
    object["kind"] = kKindNames[static_cast<int>(finding.kind)];
    object["line"] = finding.line > 0 ? nlohmann::json(finding.line) : nlohmann::json(nullptr);
    object["row"] = finding.has_cell ? nlohmann::json(finding.row) : nlohmann::json(nullptr);
    object["column"] = finding.has_cell ? nlohmann::json(finding.column) : nlohmann::json(nullptr);
    object["excerpt"] = ToUtf8(finding.excerpt);
    object["message"] = finding.message;
    array.push_back(std::move(object));
  }
  out << array.dump(2) << '\n';
}

}  // namespace tavrel_tool
