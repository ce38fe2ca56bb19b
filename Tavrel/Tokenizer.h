// The second stage of Load: splitting decoded text into fields with the
// record pattern and refilling a table from them. The record scanner does the
// split; the Boost.Regex split is the reference it must equal, and takes over
// any text on which the matcher could reach its limits.

#ifndef TAVREL_TAVREL_TOKENIZER_H_
#define TAVREL_TAVREL_TOKENIZER_H_

#include <Tavrel/Tavrel.h>

#include <cstddef>
#include <functional>
#include <iterator>
#include <string>

namespace NTokenizer {

typedef std::basic_string<ZChar> ZText;

// The record pattern for `separator`: a field (unquoted, or quoted with
// doubled quotation marks inside) followed by its terminator, `separator` or
// LF. The vertical bar gets a backslash before it.
ZText RecordPattern(ZChar separator);

// Which split LoadText runs: the record scanner (handing over to the
// reference where the matcher could fail), or the Boost.Regex split alone.
enum class ZSplit { kScanner, kReference };

// Chooses the split of every later LoadText; for tests and benchmarks. The
// default is kScanner, or kReference in a build with TAVREL_REFERENCE_SPLIT.
void SetSplit(ZSplit split);
ZSplit GetSplit();

// The tokens of a split, in order, held in one buffer: each token is stored up
// to its first NUL and followed by one NUL. A field holding U+0000 is stored
// in a cell only up to it, so nothing that could reach the table is lost.
class ZTokenList {
 public:
  // Walks the tokens, each seen as a NUL-terminated string.
  class const_iterator {
   public:
    typedef std::forward_iterator_tag iterator_category;
    typedef const ZChar* value_type;
    typedef std::ptrdiff_t difference_type;
    typedef const value_type* pointer;
    typedef const value_type& reference;

    explicit const_iterator(const ZChar* token) : mToken(token) {}
    const ZChar* operator*() const { return mToken; }
    const_iterator& operator++() {
      mToken += std::char_traits<ZChar>::length(mToken) + 1;
      return *this;
    }
    bool operator==(const const_iterator& other) const { return mToken == other.mToken; }
    bool operator!=(const const_iterator& other) const { return mToken != other.mToken; }

   private:
    const ZChar* mToken;
  };

  // The output iterator regex_split writes its pieces through; each piece
  // assigned to it is appended as one token.
  class Inserter {
   public:
    typedef std::output_iterator_tag iterator_category;
    typedef void value_type;
    typedef void difference_type;
    typedef void pointer;
    typedef void reference;

    explicit Inserter(ZTokenList* list) : mList(list) {}
    Inserter& operator*() { return *this; }
    Inserter& operator++() { return *this; }
    Inserter& operator++(int) { return *this; }
    Inserter& operator=(const ZText& token) {
      mList->Append(token);
      return *this;
    }

   private:
    ZTokenList* mList;
  };

  // Makes room for tokens of about `units` code units in all.
  void Reserve(size_t units) { mUnits.reserve(units); }
  // Appends `token`, cut at its first NUL.
  void Append(const ZText& token);

  size_t Size() const { return mCount; }
  bool Empty() const { return mCount == 0; }
  const_iterator begin() const { return const_iterator(mUnits.data()); }
  const_iterator end() const { return const_iterator(mUnits.data() + mUnits.size()); }

 private:
  ZText mUnits;
  size_t mCount = 0;
};

// Splits `text` with the record pattern for `separator` into `tokens`: for
// every match its field, quotation marks included, then its terminator. Adds a
// final LF to non-empty text that lacks one. `text` is consumed: it is left
// empty and its memory released. Throws what Boost.Regex throws, among them
// boost::regex_error when a match exceeds the matcher's limits.
void SplitRecords(ZText* text, ZChar separator, ZTokenList* tokens);

// The value of a field token: the token itself, or for a quoted one the text
// between its quotation marks with each doubled quotation mark made single.
// `scratch` holds the value when it differs from the token.
const ZChar* FieldValue(const ZChar* token, ZText* scratch);

// One field of a record: `length` units at `value`, which hold no NUL and
// are followed by one.
struct ZField {
  const ZChar* value;
  size_t length;
};

// What the walk over a split refills: the table, through its operations or
// built straight from the fields. The walk calls Start once, then Record for
// each record in order, the last one included, until one is refused.
class ZTableSink {
 public:
  virtual ~ZTableSink() = default;
  // Replaces the table with one row of one empty cell, as Init(1, 1).
  virtual void Start() = 0;
  // Stores the `count` fields of the next record: the first record's fill the
  // first row, each after its first widening the table by a column; a later
  // record's fill a new row. Returns false at a field beyond the first
  // record's width, having stored the fields before it.
  virtual bool Record(const ZField* fields, size_t count) = 0;
};

// Refills `table` from non-empty `tokens`: Start, then every token but the
// last, the final LF: LF ends a record, `separator` moves to the next field,
// and a field is stored. Returns false at the first field beyond the width of
// the first record, leaving the table filled up to it.
bool FillTable(const ZTokenList& tokens, ZChar separator, ZTableSink* table);

// Divides the split LoadText makes of `text` (ending with LF) at `separator`
// between the record scanner and the matcher, and runs the matcher's part:
// `matcherSplit(from)` splits the text from `from` on, throwing what the
// matcher throws. The scanner keeps the searches before the first one that
// could come near the matcher's limits; the matcher splits the rest, or the
// whole text (from 0) when it gives up on the rest, and all of it through the
// reference split. Returns where the scanner's part ends (the text's length
// when it is all the scanner's, 0 when none of it is); throws what
// `matcherSplit` throws when the matcher gives up on the whole text.
size_t HandOver(const ZText& text, ZChar separator, const std::function<void(size_t from)>& matcherSplit);

// Splits `text` (consumed) and refills `table` from it. Returns false with
// the table untouched for empty text, or when the regular-expression library
// fails, which is logged as "RegEx error: " and its description; otherwise
// true when every field was stored, false at the first field beyond the width
// of the first record (FillTable's rules).
bool LoadText(ZText* text, ZChar separator, ZTableSink* table);

// LoadText through `table`'s own operations: Init, AddRow, AddColumn, Set.
bool LoadText(ZText* text, ZChar separator, ZCSVTable* table);

}  // namespace NTokenizer

#endif  // TAVREL_TAVREL_TOKENIZER_H_
