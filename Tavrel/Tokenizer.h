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
#include <memory>
#include <string>

#include "Tavrel/RecordScanner.h"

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

// What a split fills: a new table, built apart from the one it replaces. The
// walk over a split calls Record for each record in order, the last one
// included, until one is refused, and Commit once the split has held.
class ZTableSink {
 public:
  virtual ~ZTableSink() = default;
  // Stores the `count` fields of the next record: the first record's fill the
  // first row, each after its first widening the table by a column; a later
  // record's fill a new row. Returns false at a field beyond the first
  // record's width, having stored the fields before it.
  virtual bool Record(const ZField* fields, size_t count) = 0;
  // Replaces the table with the records stored.
  virtual void Commit() = 0;
};

// Divides the split of a text, which may arrive a block at a time, between
// the record scanner and the matcher: the scanner keeps the searches before
// the first one that could come near the matcher's limits, and the matcher
// splits the text from there on (SplitRest). Through the reference split the
// matcher splits it all.
class ZDivision {
 public:
  explicit ZDivision(ZChar separator) : mSeparator(separator) {}

  // Decides the searches of `window`: `length` units ending with LF, which
  // begin where the scanner's part reached so far, of a text at least `known`
  // units long that ends with them when `textEnds`. Reports the scanner's
  // matches to `onMatch(const NRecordScanner::ZMatch&)` and returns how many
  // units they cover, decided as in the whole text. Short of `length` a
  // search waits for more text, or, when it hands over, starts the matcher's
  // part; once it has handed over it is not called again.
  template <class OnMatch>
  size_t Decide(const ZChar* window, size_t length, size_t known, bool textEnds, OnMatch&& onMatch) {
    bool overBudget = false;
    const size_t decided =
        NRecordScanner::ScanDecided(window, length, mSeparator, Budget(known), textEnds, &overBudget, onMatch);
    mHandsOver = decided < length && overBudget;
    return decided;
  }
  // True once the matcher must split the rest of the text.
  bool HandsOver() const { return mHandsOver; }

 private:
  // What a search may cost, in a text of `known` units or more.
  NRecordScanner::ZBudget Budget(size_t known) const;

  const ZChar mSeparator;
  bool mHandsOver = false;
};

// The matcher's part of a split: `rest` (consumed) is the text from where
// the scanner handed over, `handOverAt` units into it, to its end.
// `matcherSplit(text, padding)` splits `text`, throwing what the matcher
// throws; `text`'s first `padding` units are not the text's. First `text` is
// the rest alone. Each of the matcher's searches does the same work wherever
// its split begins, but its limits grow with the length of what it splits:
// when it gives up on the rest, `text` is the rest behind `handOverAt` LFs,
// as long as the whole text, whose matches (each an empty field and its LF)
// come first. Throws what `matcherSplit` throws when the matcher gives up on
// that too.
void SplitRest(ZText* rest, size_t handOverAt, const std::function<void(ZText* text, size_t padding)>& matcherSplit);

class ZTableWalk;

// Splits a text that arrives a block at a time into a table, as LoadText
// splits the whole: the searches decided as each block comes fill the table
// at once, and the text they cover is let go. Nothing reaches the table
// before Finish.
class ZBlockLoader {
 public:
  ZBlockLoader(ZChar separator, ZTableSink* table);
  ~ZBlockLoader();

  // `text` holds what the last call left, then new text: takes the lines
  // whose searches are decided, erasing them from its front.
  void Take(ZText* text);
  // `text` holds the rest of the text (consumed). Returns LoadText's result
  // for the whole text, and commits the table unless the text was empty or
  // the regular-expression library failed.
  bool Finish(ZText* text);

 private:
  // Decides the searches of (*text)[0, length), walks them into the table,
  // and erases what they cover.
  void TakeDecided(ZText* text, size_t length, bool textEnds);

  const ZChar mSeparator;
  ZTableSink* const mTable;
  ZDivision mDivision;
  std::unique_ptr<ZTableWalk> mWalk;
  size_t mTaken = 0;     // units of the text erased from the front so far
  size_t mSearched = 0;  // units of the text at hand searched for a line end
  bool mStored = true;   // false once a record was refused
};

// Splits `text` (consumed) and refills `table` from it. Returns false with
// the table untouched for empty text, or when the regular-expression library
// fails, which is logged as "RegEx error: " and its description; otherwise
// true when every field was stored, false at the first field beyond the width
// of the first record, the table filled up to it.
bool LoadText(ZText* text, ZChar separator, ZTableSink* table);

// LoadText through `table`'s own operations: Init, AddRow, AddColumn, Set,
// on a new table that is then assigned to `table`.
bool LoadText(ZText* text, ZChar separator, ZCSVTable* table);

}  // namespace NTokenizer

#endif  // TAVREL_TAVREL_TOKENIZER_H_
