#include "Tavrel/Tokenizer.h"

#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "Tavrel/LogMessage.h"
#include "Tavrel/RecordScanner.h"
#include "Tavrel/Regex.h"
#include "Util/TextConv.h"
#include "platform/Kernels/UnitSearch.h"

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

// Fills a new table through its own operations, a cell at a time.
class ZTableOperations final : public ZTableSink {
 public:
  explicit ZTableOperations(ZCSVTable* table) : mTable(table), mBuilt(1, 1) {}

  bool Record(const ZField* fields, size_t count) override {
    if (mRow > 0) mBuilt.AddRow();
    for (uint32_t column = 0; column < count; ++column) {
      if (mRow == 0 && column > 0) mBuilt.AddColumn();
      if (!mBuilt.Set(mRow, column, fields[column].value)) return false;
    }
    ++mRow;
    return true;
  }
  void Commit() override {
    mBuilt.SetSeparator(mTable->GetSeparatorID());
    *mTable = mBuilt;
  }

 private:
  ZCSVTable* const mTable;
  ZCSVTable mBuilt;
  uint32_t mRow = 0;
};

}  // namespace

// The walk over a split: fields are gathered, and each record goes to the
// sink whole when LF ends it.
class ZTableWalk {
 public:
  ZTableWalk(ZChar separator, ZTableSink* table) : mSeparator(separator), mTable(table) {}

  // Adds the next field, `length` units at `value` (NUL-terminated), which
  // must stay until its record is stored or KeepFields runs.
  void Store(const ZChar* value, size_t length) {
    // Member by member: a ZField built whole is written in two halves and
    // read back in one, a load the processor cannot take from the stores.
    ZField& field = mFields.emplace_back();
    field.value = value;
    field.length = length;
  }

  // Room for a value of the current record that the walk builds, kept until
  // the record is stored.
  ZText* Scratch() {
    if (mScratchUsed == mScratch.size()) mScratch.emplace_back();
    return &mScratch[mScratchUsed++];
  }

  // Copies the values of the record not yet ended, so that the text they
  // point into may change.
  void KeepFields() {
    for (ZField& field : mFields) {
      ZText* const kept = Scratch();
      kept->assign(field.value, field.length);
      field.value = kept->c_str();
    }
  }

  // Moves past `terminator`, LF or the separator. False when the record LF
  // ends is refused.
  bool Pass(ZChar terminator) { return terminator != kLineFeed || StoreRecord(); }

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

namespace {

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

// Walks the tokens after the first `skip`. False at the first record refused.
bool WalkTokens(const ZTokenList& tokens, size_t skip, ZTableWalk* walk) {
  auto token = tokens.begin();
  for (; skip > 0; --skip) ++token;
  for (; token != tokens.end(); ++token) {
    if (walk->IsTerminator(*token)) {
      if (!walk->Pass((*token)[0])) return false;
      continue;
    }
    const ZChar* const value = FieldValue(*token, walk->Scratch());
    walk->Store(value, std::char_traits<ZChar>::length(value));
  }
  return true;
}

}  // namespace

NRecordScanner::ZBudget ZDivision::Budget(size_t known) const {
  if (gSplit == ZSplit::kReference) return NRecordScanner::ZBudget{0, 0};
  return NRecordScanner::SafeBudget(known, mSeparator);
}

void SplitRest(ZText* rest, size_t handOverAt, const std::function<void(ZText* text, size_t padding)>& matcherSplit) {
  if (handOverAt > 0) {
    ZText alone = *rest;
    try {
      matcherSplit(&alone, 0);
      ZText().swap(*rest);
      return;
    } catch (const std::runtime_error&) {
    }
  }
  ZText whole;
  whole.reserve(handOverAt + rest->size());
  whole.assign(handOverAt, kLineFeed);
  whole += *rest;
  ZText().swap(*rest);
  matcherSplit(&whole, handOverAt);
}

ZBlockLoader::ZBlockLoader(ZChar separator, ZTableSink* table)
    : mSeparator(separator), mTable(table), mDivision(separator), mWalk(new ZTableWalk(separator, table)) {}

ZBlockLoader::~ZBlockLoader() = default;

void ZBlockLoader::Take(ZText* text) {
  // The matcher's part is split whole, at the end.
  if (mDivision.HandsOver()) return;
  // Only new text can end a line that decides more.
  const size_t searched = mSearched;
  mSearched = text->size();
  for (size_t at = text->size(); at > searched; --at) {
    if ((*text)[at - 1] == kLineFeed) return TakeDecided(text, at, false);
  }
}

void ZBlockLoader::TakeDecided(ZText* text, size_t length, bool textEnds) {
  ZChar* const units = &(*text)[0];
  // Only UTF-16 text can hold a NUL.
  const bool holdsNul = NKernels::FindAny(units, 0, length, 0, 0, 0) < length;
  ZTableWalk* const walk = mWalk.get();
  bool stored = mStored;
  // Searches after a refused record still decide whether the matcher fails.
  const size_t decided =
      mDivision.Decide(units, length, mTaken + text->size(), textEnds, [&](const NRecordScanner::ZMatch& match) {
        if (!stored) return;
        const ZChar terminator = units[match.end];
        size_t valueLength = 0;
        const ZChar* const value = FieldValueInPlace(units, match, &valueLength);
        walk->Store(value, holdsNul ? std::char_traits<ZChar>::length(value) : valueLength);
        stored = walk->Pass(terminator);
      });
  mStored = stored;
  walk->KeepFields();
  text->erase(0, decided);
  mTaken += decided;
  mSearched = text->size();
}

bool ZBlockLoader::Finish(ZText* text) {
  if (!text->empty() && text->back() != kLineFeed) text->push_back(kLineFeed);
  if (mTaken == 0 && text->empty()) return false;
  if (!mDivision.HandsOver()) TakeDecided(text, text->size(), true);
  if (mDivision.HandsOver()) {
    ZTokenList matched;
    size_t skipped = 0;
    try {
      SplitRest(text, mTaken, [&](ZText* part, size_t padding) {
        matched = ZTokenList();  // what a split that gave up appended
        SplitRecords(part, mSeparator, &matched);
        skipped = 2 * padding;
      });
    } catch (const std::runtime_error& error) {
      LogRegexError(error.what());
      return false;
    }
    if (mStored) mStored = WalkTokens(matched, skipped, mWalk.get());
  }
  ZText().swap(*text);
  mTable->Commit();
  return mStored;
}

bool LoadText(ZText* text, ZChar separator, ZTableSink* table) {
  ZBlockLoader loader(separator, table);
  return loader.Finish(text);
}

bool LoadText(ZText* text, ZChar separator, ZCSVTable* table) {
  ZTableOperations operations(table);
  return LoadText(text, separator, &operations);
}

}  // namespace NTokenizer
