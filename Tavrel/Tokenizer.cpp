#include "Tavrel/Tokenizer.h"

#include <memory>
#include <stdexcept>

#include "Tavrel/LogMessage.h"
#include "Tavrel/Regex.h"
#include "Util/TextConv.h"

namespace NTokenizer {

namespace {

typedef boost::basic_regex<ZChar, ZRegexTraits<ZChar>> ZRecordRegex;

const ZChar kLineFeed = TAVREL_TEXT('\n');
const ZChar kQuote = TAVREL_TEXT('"');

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

ZText RecordPattern(ZChar separator, bool escapeSeparator) {
  ZText separatorInSet;
  if (escapeSeparator) separatorInSet += TAVREL_TEXT('\\');
  separatorInSet += separator;
  return TAVREL_TEXT("([^") + separatorInSet + TAVREL_TEXT("\"\n]*|\"(?:[^\"]|\"\")+\")([") + separatorInSet +
         TAVREL_TEXT("\n])");
}

void ZTokenList::Append(const ZText& token) {
  mUnits.append(token.c_str());
  mUnits.push_back(0);
  ++mCount;
}

void SplitRecords(ZText* text, ZChar separator, bool escapeSeparator, ZTokenList* tokens) {
  const ZRecordRegex pattern(RecordPattern(separator, escapeSeparator));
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

bool LoadText(ZText* text, ZChar separator, bool escapeSeparator, ZCSVTable* table) {
  ZTokenList tokens;
  try {
    SplitRecords(text, separator, escapeSeparator, &tokens);
  } catch (const std::runtime_error& error) {
    LogRegexError(error.what());
    return false;
  }
  if (tokens.Empty()) return false;
  return FillTable(tokens, separator, table);
}

}  // namespace NTokenizer
