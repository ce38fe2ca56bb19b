// The walk over a split that fills a table, and its rules: each field is
// unquoted into its value; the separator moves on to the next column, and LF
// ends the record, which goes to the table whole as a new row; the first
// record sets the width, and a wider one later stops the walk.

#ifndef TAVREL_TAVREL_TABLEWALK_H_
#define TAVREL_TAVREL_TABLEWALK_H_

#include <Tavrel/Char.h>

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "Tavrel/RecordPattern.h"
#include "Tavrel/RecordScanner.h"

namespace NTableWalk {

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

// Copies the inside of a quoted field, from `inside` to its closing quotation
// mark or to `end`, to `out` with each pair of quotation marks made single;
// returns the units copied. The inside holds single units other than a
// quotation mark and such pairs. `out` may start up to `inside`: it never
// overtakes the units still to be read.
inline size_t Unquote(const ZChar* inside, const ZChar* end, ZChar* out) {
  ZChar* const start = out;
  for (const ZChar* unit = inside; unit < end; ++unit) {
    if (*unit == NRecordPattern::kQuote && (unit + 1 == end || *++unit != NRecordPattern::kQuote)) break;
    *out++ = *unit;
  }
  return static_cast<size_t>(out - start);
}

// The value of a field token: the token itself, or for a quoted one the text
// between its quotation marks with each doubled quotation mark made single.
// `scratch` holds the value when it differs from the token.
const ZChar* FieldValue(const ZChar* token, ZText* scratch);

// The value of the field `match` in place, NUL-terminated, and its length: a
// quoted field is unquoted over its own text, an unquoted one ends where its
// terminator was. Only the field's own units and its terminator change.
inline const ZChar* FieldValueInPlace(ZChar* units, const NRecordScanner::ZMatch& match, size_t* length) {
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

// Walks a split into `table`, from the record scanner's matches or from the
// matcher's tokens: fields are gathered, and each record goes to the table
// whole when LF ends it.
class ZTableWalk {
 public:
  ZTableWalk(ZChar separator, ZTableSink* table) : mSeparator(separator), mTable(table) {}

  // Walks the scanner's `match` in `units`: its field, made its value in
  // place (cut at its first NUL where `holdsNul`), then its terminator. False
  // when the record that terminator ends is refused.
  bool Match(ZChar* units, const NRecordScanner::ZMatch& match, bool holdsNul) {
    const ZChar terminator = units[match.end];
    size_t length = 0;
    const ZChar* const value = FieldValueInPlace(units, match, &length);
    Store(value, holdsNul ? std::char_traits<ZChar>::length(value) : length);
    return Pass(terminator);
  }

  // Walks one of the matcher's tokens: a field, unquoted, or its terminator.
  // False when the record that terminator ends is refused.
  bool Token(const ZChar* token) {
    if (IsTerminator(token)) return Pass(token[0]);
    const ZChar* const value = FieldValue(token, Scratch());
    Store(value, std::char_traits<ZChar>::length(value));
    return true;
  }

  // The records walked so far, a refused one included.
  uint64_t records() const { return mRecords; }

  // Copies the values of the record not yet ended, so that the text they
  // point into may change. Values copied before are not copied again.
  void KeepFields() {
    for (; mKept < mFields.size(); ++mKept) {
      ZField& field = mFields[mKept];
      ZText* const kept = Scratch();
      kept->assign(field.value, field.length);
      field.value = kept->c_str();
    }
  }

 private:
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

  // Moves past `terminator`, LF or the separator. False when the record LF
  // ends is refused.
  bool Pass(ZChar terminator) { return terminator != NRecordPattern::kLineFeed || StoreRecord(); }

  bool IsTerminator(const ZChar* token) const {
    return token[0] != 0 && token[1] == 0 &&
           (token[0] == NRecordPattern::kLineFeed || token[0] == mSeparator);
  }

  bool StoreRecord() {
    const bool stored = mTable->Record(mFields.data(), mFields.size());
    ++mRecords;
    mFields.clear();
    mKept = 0;
    mScratchUsed = 0;
    return stored;
  }

  const ZChar mSeparator;
  ZTableSink* const mTable;
  std::vector<ZField> mFields;
  size_t mKept = 0;            // mFields before it hold their own copies
  std::deque<ZText> mScratch;  // a deque never moves its strings
  size_t mScratchUsed = 0;
  uint64_t mRecords = 0;
};

}  // namespace NTableWalk

#endif  // TAVREL_TAVREL_TABLEWALK_H_
