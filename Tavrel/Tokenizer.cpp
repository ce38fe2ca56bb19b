#include "Tavrel/Tokenizer.h"

#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "Tavrel/LogMessage.h"
#include "Tavrel/RecordScanner.h"
#include "Tavrel/Regex.h"
#include "Tavrel/UnitSearch.h"
#include "Util/TextConv.h"

namespace NTokenizer {

namespace {

typedef boost::basic_regex<ZChar, ZRegexTraits<ZChar>> ZRecordRegex;

const ZChar kLineFeed = TAVREL_TEXT('\n');
const ZChar kQuote = TAVREL_TEXT('"');
const ZChar kBar = TAVREL_TEXT('|');

#if defined(TAVREL_REFERENCE_SPLIT)
ZSplit gSplit = ZSplit::kReference;
#else
ZSplit gSplit = ZSplit::kScanner;
#endif

// Where the regular-expression failure is reported to the log.
const uint32_t kRegexErrorLine = 222;
const uint32_t kRegexErrorCode = 256;

// Sends "RegEx error: " and `description` (8-bit, code page 1252) to the log.
void LogRegexError(const char* description) {
  std::unique_ptr<ZMessageStream> message(new ZMessageStream);
  const ZText prefix = TAVREL_TEXT("RegEx error: ");
  message->write(prefix.data(), prefix.size());
  if (const ZChar* text = ANSIToWide(description)) {
    message->write(text, std::char_traits<ZChar>::length(text));
  }
  LogMessage(message.release(), __FILE__, kRegexErrorLine, kRegexErrorCode, Logging::ZLevel(0));
}

// Copies the inside of a quoted field, from `inside` to its closing quotation
// mark or to `end`, to `out` with each pair of quotation marks made single;
// returns the units copied. The inside holds single units other than a
// quotation mark and such pairs. `out` may start up to `inside`: it never
// overtakes the units still to be read.
size_t Unquote(const ZChar* inside, const ZChar* end, ZChar* out) {
  ZChar* const start = out;
  for (const ZChar* unit = inside; unit < end; ++unit) {
    if (*unit == kQuote && (unit + 1 == end || *++unit != kQuote)) break;
    *out++ = *unit;
  }
  return static_cast<size_t>(out - start);
}

}  // namespace

ZText RecordPattern(ZChar separator) {
  ZText separatorInSet;
  if (separator == kBar) separatorInSet += TAVREL_TEXT('\\');
  separatorInSet += separator;
  return TAVREL_TEXT("([^") + separatorInSet + TAVREL_TEXT("\"\n]*|\"(?:[^\"]|\"\")+\")([") + separatorInSet +
         TAVREL_TEXT("\n])");
}

void ZTokenList::Append(const ZText& token) {
  mUnits.append(token.c_str());
  mUnits.push_back(0);
  ++mCount;
}

void SetSplit(ZSplit split) { gSplit = split; }
ZSplit GetSplit() { return gSplit; }

void SplitRecords(ZText* text, ZChar separator, ZTokenList* tokens) {
  const ZRecordRegex pattern(RecordPattern(separator));
  if (!text->empty() && text->back() != kLineFeed) text->push_back(kLineFeed);
  // Each match adds two NULs to what it covers; matches of four or more
  // code units on average then fit without regrowing.
  tokens->Reserve(text->size() + text->size() / 2);
  boost::regex_split(ZTokenList::Inserter(tokens), *text, pattern);
  ZText().swap(*text);
}

const ZChar* FieldValue(const ZChar* token, ZText* scratch) {
  if (token[0] != kQuote) return token;
  const ZChar* const inside = token + 1;
  const size_t length = std::char_traits<ZChar>::length(inside);
  scratch->resize(length);
  scratch->resize(Unquote(inside, inside + length, &(*scratch)[0]));
  return scratch->c_str();
}

namespace {

// Refills a table through its own operations, a cell at a time.
class ZTableOperations final : public ZTableSink {
 public:
  explicit ZTableOperations(ZCSVTable* table) : mTable(table) {}

  void Start() override { mTable->Init(1, 1); }
  bool Record(const ZField* fields, size_t count) override {
    if (mRow > 0) mTable->AddRow();
    for (uint32_t column = 0; column < count; ++column) {
      if (mRow == 0 && column > 0) mTable->AddColumn();
      if (!mTable->Set(mRow, column, fields[column].value)) return false;
    }
    ++mRow;
    return true;
  }

 private:
  ZCSVTable* const mTable;
  uint32_t mRow = 0;
};

// The walk over a split: fields are gathered, and each record goes to the
// sink whole when LF ends it, the last one at Finish.
class ZTableWalk {
 public:
  ZTableWalk(ZChar separator, ZTableSink* table) : mSeparator(separator), mTable(table) { table->Start(); }

  // Adds the next field, `length` units at `value` (NUL-terminated), which
  // must stay until its record is stored.
  void Store(const ZChar* value, size_t length) { mFields.push_back(ZField{value, length}); }

  // Room for a value of the current record that the walk builds, kept until
  // the record is stored.
  ZText* Scratch() {
    if (mScratchUsed == mScratch.size()) mScratch.emplace_back();
    return &mScratch[mScratchUsed++];
  }

  // Moves past `terminator`, LF or the separator. False when the record LF
  // ends is refused.
  bool Pass(ZChar terminator) { return terminator != kLineFeed || StoreRecord(); }

  // Stores the last record; false when it is refused.
  bool Finish() { return StoreRecord(); }

  bool IsTerminator(const ZChar* token) const {
    return token[0] != 0 && token[1] == 0 && (token[0] == kLineFeed || token[0] == mSeparator);
  }

 private:
  bool StoreRecord() {
    const bool stored = mTable->Record(mFields.data(), mFields.size());
    mFields.clear();
    mScratchUsed = 0;
    return stored;
  }

  const ZChar mSeparator;
  ZTableSink* const mTable;
  std::vector<ZField> mFields;
  std::deque<ZText> mScratch;  // a deque never moves its strings
  size_t mScratchUsed = 0;
};

// Walks every token but the last, the final LF, which ends the last record
// without a new one. False at the first record refused.
bool WalkTokens(const ZTokenList& tokens, ZTableWalk* walk) {
  size_t remaining = tokens.Size() - 1;
  for (auto token = tokens.begin(); remaining > 0; ++token, --remaining) {
    if (walk->IsTerminator(*token)) {
      if (!walk->Pass((*token)[0])) return false;
      continue;
    }
    const ZChar* const value = FieldValue(*token, walk->Scratch());
    walk->Store(value, std::char_traits<ZChar>::length(value));
  }
  return true;
}

// The value of the field `match` in place, NUL-terminated, and its length: a
// quoted field is unquoted over its own text, an unquoted one ends where its
// terminator was. Only the field's own units and its terminator change.
const ZChar* FieldValueInPlace(ZChar* units, const NRecordScanner::ZMatch& match, size_t* length) {
  if (!match.quoted) {
    units[match.end] = 0;
    *length = match.end - match.begin;
    return units + match.begin;
  }
  ZChar* const value = units + match.begin;
  *length = Unquote(value + 1, units + match.end, value);
  value[*length] = 0;
  return value;
}

// Walks the scanner's matches of `text` (ending in LF) of the searches before
// `handOverAt`, unquoting fields in place. False at the first record refused.
bool WalkMatches(ZText* text, ZChar separator, size_t handOverAt, ZTableWalk* walk) {
  ZChar* const units = &(*text)[0];
  const size_t length = text->size();
  // A field is stored up to its first NUL, which only UTF-16 text can hold.
  const bool holdsNul = NUnitSearch::FindAny(units, 0, length, 0, 0, 0) < length;
  bool stored = true;
  NRecordScanner::ScanBefore(units, length, separator, handOverAt, [&](const NRecordScanner::ZMatch& match) {
    const ZChar terminator = units[match.end];
    size_t valueLength = 0;
    const ZChar* const value = FieldValueInPlace(units, match, &valueLength);
    walk->Store(value, holdsNul ? std::char_traits<ZChar>::length(value) : valueLength);
    if (match.end + 1 < length) stored = walk->Pass(terminator);
    return stored;
  });
  return stored;
}

}  // namespace

bool FillTable(const ZTokenList& tokens, ZChar separator, ZTableSink* table) {
  ZTableWalk walk(separator, table);
  return WalkTokens(tokens, &walk) && walk.Finish();
}

size_t HandOver(const ZText& text, ZChar separator, const std::function<void(size_t from)>& matcherSplit) {
  size_t handOverAt = 0;
  if (gSplit == ZSplit::kScanner) {
    const NRecordScanner::ZBudget budget = NRecordScanner::SafeBudget(text.size(), separator);
    handOverAt = NRecordScanner::FirstSearchOverBudget(text.data(), text.size(), separator, budget);
  }
  if (handOverAt == text.size()) return handOverAt;
  // Each of the matcher's searches does the same work wherever its split
  // begins, and its limits never shrink as the text grows: what it splits in
  // the rest it splits alike in the whole. Only when it gives up must the
  // whole text be its.
  if (handOverAt > 0) {
    try {
      matcherSplit(handOverAt);
      return handOverAt;
    } catch (const std::runtime_error&) {
    }
  }
  matcherSplit(0);
  return 0;
}

bool LoadText(ZText* text, ZChar separator, ZTableSink* table) {
  if (text->empty()) return false;
  if (text->back() != kLineFeed) text->push_back(kLineFeed);
  ZTokenList matched;
  size_t handOverAt = 0;
  try {
    handOverAt = HandOver(*text, separator, [&](size_t from) {
      matched = ZTokenList();  // what a split that gave up appended
      if (from == 0) return SplitRecords(text, separator, &matched);
      ZText rest = text->substr(from);
      SplitRecords(&rest, separator, &matched);
    });
  } catch (const std::runtime_error& error) {
    LogRegexError(error.what());
    return false;
  }
  if (handOverAt == 0 && matched.Empty()) return false;
  ZTableWalk walk(separator, table);
  const bool stored = (handOverAt == 0 || WalkMatches(text, separator, handOverAt, &walk)) &&
                      (matched.Empty() || WalkTokens(matched, &walk)) && walk.Finish();
  ZText().swap(*text);
  return stored;
}

bool LoadText(ZText* text, ZChar separator, ZCSVTable* table) {
  ZTableOperations operations(table);
  return LoadText(text, separator, &operations);
}

}  // namespace NTokenizer
