// What Load drives: a text that arrives a block at a time, split into a
// table as the whole text would be. The record scanner decides each block's
// searches, the walk fills the table with them at once, and the text they
// cover is let go; at the end the text is refused where the matcher would
// give up on it.

#ifndef TAVREL_TAVREL_BLOCKLOADER_H_
#define TAVREL_TAVREL_BLOCKLOADER_H_

#include <Tavrel/Char.h>

#include <cstddef>

#include "Tavrel/BlockDriver.h"
#include "Tavrel/LoadFailure.h"
#include "Tavrel/TableWalk.h"

namespace NBlockLoader {

// Which split to run: the record scanner, or the matcher alone, the reference
// the scanner must equal.
enum class ZSplit { kScanner, kMatcher };

// Whether a text the matcher would give up on is reported to the log, as
// Load reports it, or only refused, as a tool measuring the text before a
// Load refuses it.
enum class ZRefusalLog { kLogged, kSilent };

// Splits a text that arrives a block at a time into `table` through `split`.
// Nothing reaches the table before Finish.
class ZBlockLoader {
 public:
  ZBlockLoader(ZChar separator, ZSplit split, NTableWalk::ZTableSink* table,
               ZRefusalLog refusalLog = ZRefusalLog::kLogged);

  // `text` holds what the last call left, then new text: takes the lines
  // whose searches are decided, erasing them from its front.
  void Take(ZText* text);
  // `text` holds the rest of the text (consumed). Returns false with the
  // table untouched for an empty text, or where the matcher gives up, which
  // is logged as "RegEx error: " and its description (unless silent).
  // Otherwise commits the table and returns true when every field was
  // stored, false at the first field beyond the width of the first record,
  // the table filled up to it. With `outcome`, stores there why it returned
  // false.
  bool Finish(ZText* text, NLoadFailure::ZLoadOutcome* outcome = nullptr);

 private:
  friend class NBlockDriver::ZBlockDriver<ZBlockLoader>;

  // The driver's consumer: walks the decided matches of `units` into the
  // table, `holdsNul` telling the walk whether a field may be cut by a NUL.
  template <class Scan>
  size_t Decided(ZChar* units, bool holdsNul, Scan&& scan);
  // The matcher's split of the whole text, `text` (consumed), into the table;
  // false with the failure in `*outcome`.
  bool FinishThroughMatcher(ZText* text, NLoadFailure::ZLoadOutcome* outcome);
  // Whether every record was stored; else the wider record's row in `*outcome`.
  bool Stored(NLoadFailure::ZLoadOutcome* outcome) const;

  const ZChar mSeparator;
  const ZSplit mSplit;
  NTableWalk::ZTableSink* const mTable;
  const ZRefusalLog mRefusalLog;
  NTableWalk::ZTableWalk mWalk;
  NBlockDriver::ZBlockDriver<ZBlockLoader> mDriver;
  bool mStored = true;  // false once a record was refused
};

// Decodes the file at `path` and splits it at `separator` through `split`
// into `table`, a block at a time, so that the whole decoded text never
// exists. Returns false with `table` untouched where the file cannot be
// opened or read to its end (a directory or a character device is refused
// with a message), or as ZBlockLoader::Finish does. With `outcome`, stores
// there why it returned false.
bool LoadFile(const ZChar* path, ZChar separator, ZSplit split, NTableWalk::ZTableSink* table,
              ZRefusalLog refusalLog = ZRefusalLog::kLogged, NLoadFailure::ZLoadOutcome* outcome = nullptr);

}  // namespace NBlockLoader

#endif  // TAVREL_TAVREL_BLOCKLOADER_H_
