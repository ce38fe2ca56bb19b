/*
 * Loads a text that arrives in blocks into a table, by one of two splits. Under kScanner each
 * block goes to the block driver, which calls Decided back with the matches it decided, and the
 * walk stores them as they come. Under kMatcher, Take keeps all the text, and Finish splits it
 * whole. mStored is shared by both paths: once the walk refuses a record, no later match or token
 * is stored. Finish must follow the last Take; it commits the table only when the split itself
 * succeeded.
 */
#include "Tavrel/BlockLoader.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "Tavrel/LogMessage.h"
#include "Tavrel/Matcher.h"
#include "Tavrel/Reader.h"
#include "Util/TextConv.h"

namespace NBlockLoader {

namespace {

// Where the matcher's failure is reported to the log.
const uint32_t kMatcherFailureLine = 222;
const uint32_t kMatcherFailureCode = 256;

// Sends "RegEx error: " and the matcher's `description` (8-bit, code page
// 1252) to the log.
void LogMatcherFailure(const char* description) {
  // The stream is released to LogMessage rather than freed here.
  std::unique_ptr<ZMessageStream> message(new ZMessageStream);
  const ZText prefix = TAVREL_TEXT("RegEx error: ");
  message->write(prefix.data(), prefix.size());
  // Where the conversion yields null, only the prefix is logged.
  if (const ZChar* text = ANSIToWide(description)) {
    message->write(text, std::char_traits<ZChar>::length(text));
  }
  LogMessage(message.release(), __FILE__, kMatcherFailureLine, kMatcherFailureCode, Logging::ZLevel(0));
}

}  // namespace

ZBlockLoader::ZBlockLoader(ZChar separator, ZSplit split, NTableWalk::ZTableSink* table,
                           ZRefusalLog refusalLog)
    : mSeparator(separator),
      mSplit(split),
      mTable(table),
      mRefusalLog(refusalLog),
      mWalk(separator, table),
      mDriver(separator, this) {}

void ZBlockLoader::Take(ZText* text) {
  // The matcher splits the whole text at the end.
  if (mSplit == ZSplit::kMatcher) return;
  mDriver.Take(text);
}

template <class Scan>
size_t ZBlockLoader::Decided(ZChar* units, bool holdsNul, Scan&& scan) {
  NTableWalk::ZTableWalk* const walk = &mWalk;
  // A local copy lets the per-match lambda avoid member access. Once it turns false, the walk sees
  // no further matches.
  bool stored = mStored;
  // Searches after a refused record still decide whether the matcher gives up.
  const size_t decided = scan([&](const NRecordScanner::ZMatch& match) {
    if (stored) stored = walk->Match(units, match, holdsNul);
  });
  mStored = stored;
  walk->KeepFields();
  return decided;
}

bool ZBlockLoader::FinishThroughMatcher(ZText* text, NLoadFailure::ZLoadOutcome* outcome) {
  ZText whole;
  // Takes the text out of the caller's string, which is left empty as consumed.
  whole.swap(*text);
  NMatcher::ZTokenList tokens;
  try {
    NMatcher::SplitRecords(&whole, mSeparator, &tokens);
  } catch (const std::runtime_error& error) {
    // The table is not committed on this path.
    if (mRefusalLog == ZRefusalLog::kLogged) LogMatcherFailure(error.what());
    outcome->failure = NLoadFailure::ZLoadFailure::kMatcherGaveUp;
    return false;
  }
  // Tokens after the first one the walk refuses are skipped.
  for (const ZChar* token : tokens) {
    if (!mWalk.Token(token)) {
      mStored = false;
      break;
    }
  }
  mTable->Commit();
  return Stored(outcome);
}

bool ZBlockLoader::Finish(ZText* text, NLoadFailure::ZLoadOutcome* outcome) {
  NLoadFailure::ZLoadOutcome ignored;
  // With no outcome given, the failure is written to a local instead, and the reset leaves a
  // success reported as the default outcome.
  NLoadFailure::ZLoadOutcome* const result = outcome != nullptr ? outcome : &ignored;
  *result = NLoadFailure::ZLoadOutcome();
  // Checked before either split, so both get the final LF and the same kNoText result.
  if (!mDriver.EndText(text)) {
    result->failure = NLoadFailure::ZLoadFailure::kNoText;
    return false;
  }
  if (mSplit == ZSplit::kMatcher) return FinishThroughMatcher(text, result);
  if (!mDriver.Finish(text)) {
    const NRecordScanner::ZRefusal refusal = mDriver.Refusal();
    if (mRefusalLog == ZRefusalLog::kLogged) LogMatcherFailure(NMatcher::RefusalDescription(refusal).c_str());
    result->failure = NLoadFailure::ZLoadFailure::kMatcherGaveUp;
    return false;
  }
  mTable->Commit();
  return Stored(result);
}

bool ZBlockLoader::Stored(NLoadFailure::ZLoadOutcome* outcome) const {
  if (!mStored)
    *outcome = NLoadFailure::ZLoadOutcome{NLoadFailure::ZLoadFailure::kWiderRecord, 0, mWalk.records() - 1};
  return mStored;
}

bool LoadFile(const ZChar* path, ZChar separator, ZSplit split, NTableWalk::ZTableSink* table,
              ZRefusalLog refusalLog, NLoadFailure::ZLoadOutcome* outcome) {
  ZBlockLoader loader(separator, split, table, refusalLog);
  ZText text;
  if (!NReader::ReadDecodedBlocks(
          path, NBlockDriver::kBlockUnits, &text, [&](ZText* decoded) { loader.Take(decoded); }, outcome)) {
    return false;
  }
  return loader.Finish(&text, outcome);
}

}  // namespace NBlockLoader
