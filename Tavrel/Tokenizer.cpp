#include "Tavrel/Tokenizer.h"

#include <memory>
#include <stdexcept>

#include "Tavrel/LogMessage.h"
#include "Tavrel/RecordScanner.h"
#include "Tavrel/Regex.h"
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
  // The inside holds single non-quote units and pairs of quotation marks;
  // the first quotation mark that is not one of a pair closes the field.
  scratch->clear();
  for (const ZChar* unit = token + 1; *unit != 0; ++unit) {
    if (*unit == kQuote && *++unit != kQuote) break;
    scratch->push_back(*unit);
  }
  return scratch->c_str();
}

bool FillTable(const ZTokenList& tokens, ZChar separator, ZCSVTable* table) {
  table->Init(1, 1);
  uint32_t row = 0;
  uint32_t column = 0;
  ZText scratch;
  // The last token is the final LF, which ends the last row without adding one.
  size_t remaining = tokens.Size() - 1;
  for (auto token = tokens.begin(); remaining > 0; ++token, --remaining) {
    const ZChar* text = *token;
    const bool single = text[0] != 0 && text[1] == 0;
    if (single && text[0] == kLineFeed) {
      table->AddRow();
      ++row;
      column = 0;
    } else if (single && text[0] == separator) {
      if (row == 0) table->AddColumn();
      ++column;
    } else if (!table->Set(row, column, FieldValue(text, &scratch))) {
      return false;
    }
  }
  return true;
}

namespace {

// The value of the field `match` in place, NUL-terminated: a quoted field is
// unquoted over its own text, an unquoted one ends where its terminator was.
// Only the field's own units and its terminator change.
const ZChar* FieldValueInPlace(ZChar* units, const NRecordScanner::ZMatch& match) {
  if (!match.quoted) {
    units[match.end] = 0;
    return units + match.begin;
  }
  ZChar* value = units + match.begin;
  size_t length = 0;
  for (size_t at = match.begin + 1; at + 1 < match.end; ++at) {
    if (units[at] == kQuote) ++at;  // the first of a pair
    value[length++] = units[at];
  }
  value[length] = 0;
  return value;
}

// FillTable's walk over the scanner's matches of `text` (ending in LF), which
// `budget` is known to cover. Fields are unquoted in place; `text` is
// released at the end.
bool FillFromMatches(ZText* text, ZChar separator, const NRecordScanner::ZBudget& budget, ZCSVTable* table) {
  table->Init(1, 1);
  uint32_t row = 0;
  uint32_t column = 0;
  bool stored = true;
  ZChar* units = &(*text)[0];
  const size_t finalLineFeed = text->size() - 1;
  NRecordScanner::Scan(units, text->size(), separator, budget, [&](const NRecordScanner::ZMatch& match) {
    const ZChar terminator = units[match.end];
    if (!table->Set(row, column, FieldValueInPlace(units, match))) {
      stored = false;
      return false;
    }
    if (match.end == finalLineFeed) return true;
    if (terminator == kLineFeed) {
      table->AddRow();
      ++row;
      column = 0;
    } else {
      if (row == 0) table->AddColumn();
      ++column;
    }
    return true;
  });
  ZText().swap(*text);
  return stored;
}

bool LoadWithReference(ZText* text, ZChar separator, ZCSVTable* table) {
  ZTokenList tokens;
  try {
    SplitRecords(text, separator, &tokens);
  } catch (const std::runtime_error& error) {
    LogRegexError(error.what());
    return false;
  }
  if (tokens.Empty()) return false;
  return FillTable(tokens, separator, table);
}

}  // namespace

bool LoadText(ZText* text, ZChar separator, ZCSVTable* table) {
  if (text->empty()) return false;
  if (text->back() != kLineFeed) text->push_back(kLineFeed);
  if (gSplit == ZSplit::kScanner) {
    const NRecordScanner::ZBudget budget = NRecordScanner::SafeBudget(text->size(), separator);
    const auto anyMatch = [](const NRecordScanner::ZMatch&) { return true; };
    if (NRecordScanner::Scan(text->data(), text->size(), separator, budget, anyMatch) ==
        NRecordScanner::ZOutcome::kComplete) {
      return FillFromMatches(text, separator, budget, table);
    }
  }
  return LoadWithReference(text, separator, table);
}

}  // namespace NTokenizer
