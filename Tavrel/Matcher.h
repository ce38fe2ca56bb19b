// The matcher: Boost.Regex searching with the record pattern, the split the
// record scanner must equal, and the facts of it the scanner's counts need.
// With Tavrel/Regex.h, the only code that touches Boost; its users see no
// Boost header.

#ifndef TAVREL_TAVREL_MATCHER_H_
#define TAVREL_TAVREL_MATCHER_H_

#include <Tavrel/Char.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>

#include "Tavrel/MatcherCost.h"
#include "Tavrel/RecordScanner.h"

namespace NMatcher {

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

// Reports to `onMatch(begin, end)`, in order, the field text[begin, end) of
// every match in `text` (whose terminator is text[end]), searched as
// SplitRecords searches it. Throws what SplitRecords throws.
void FindMatches(const ZText& text, ZChar separator,
                 const std::function<void(size_t begin, size_t end)>& onMatch);

// The layout of the matcher's backtracking stack on this target: the sizes of
// the records it keeps for the record pattern and its blocks.
NMatcherCost::ZStackLayout StackLayout();

// The most states the matcher lets each search of a text of `length` units
// split at `separator` visit: it grows with the text, up to a cap that is
// lower where pointers are 32 bits wide.
uint64_t StateLimit(uint64_t length, ZChar separator);

// The matcher's own description of why it gives up, kComplexity or kStack.
std::string RefusalDescription(NRecordScanner::ZRefusal refusal);

}  // namespace NMatcher

#endif  // TAVREL_TAVREL_MATCHER_H_
