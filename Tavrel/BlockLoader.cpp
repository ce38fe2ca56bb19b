#include "Tavrel/BlockLoader.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "Tavrel/LogMessage.h"
#include "Tavrel/Matcher.h"
#include "Tavrel/Reader.h"
#include "Tavrel/RecordPattern.h"
#include "Util/TextConv.h"
#include "platform/Kernels/UnitSearch.h"

namespace NBlockLoader {

namespace {

using NRecordPattern::kLineFeed;

// Where the matcher's failure is reported to the log.
const uint32_t kMatcherFailureLine = 222;
const uint32_t kMatcherFailureCode = 256;

// Sends "RegEx error: " and the matcher's `description` (8-bit, code page
// 1252) to the log.
void LogMatcherFailure(const char* description) {
  std::unique_ptr<ZMessageStream> message(new ZMessageStream);
  const ZText prefix = TAVREL_TEXT("RegEx error: ");
  message->write(prefix.data(), prefix.size());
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
      mScanner(separator, NMatcher::StackLayout()),
      mWalk(separator, table) {}

void ZBlockLoader::Take(ZText* text) {
  // The matcher splits the whole text at the end.
  if (mSplit == ZSplit::kMatcher) return;
  // Once the matcher would give up, only the text's length counts.
  if (mScanner.Stopped()) {
    mTaken += text->size();
    text->clear();
    return;
  }
  // Only new text can end a line that decides more.
  const size_t searched = mSearched;
  mSearched = text->size();
  for (size_t at = text->size(); at > searched; --at) {
    if ((*text)[at - 1] == kLineFeed) return TakeDecided(text, at, false);
  }
}

void ZBlockLoader::TakeDecided(ZText* text, size_t length, bool textEnds) {
  ZChar* const units = &(*text)[0];
  // Only UTF-16 text can hold a NUL; each unit is looked at once.
  for (size_t from = mNulSought - mTaken; from < length;) {
    const size_t nul = NKernels::FindAny(units, from, length, 0, 0, 0);
    if (nul < length) mLastNul = mTaken + nul + 1;
    from = nul + 1;
  }
  mNulSought = mTaken + length;
  const bool holdsNul = mLastNul > mTaken;
  NTableWalk::ZTableWalk* const walk = &mWalk;
  bool stored = mStored;
  // Searches after a refused record still decide whether the matcher gives up.
  const size_t decided =
      mScanner.Scan(units, mTaken, length, textEnds, [&](const NRecordScanner::ZMatch& match) {
        if (stored) stored = walk->Match(units, match, holdsNul);
      });
  mStored = stored;
  walk->KeepFields();
  text->erase(0, decided);
  mTaken += decided;
  mSearched = text->size();
}

bool ZBlockLoader::FinishThroughMatcher(ZText* text, NLoadFailure::ZLoadOutcome* outcome) {
  ZText whole;
  whole.swap(*text);
  NMatcher::ZTokenList tokens;
  try {
    NMatcher::SplitRecords(&whole, mSeparator, &tokens);
  } catch (const std::runtime_error& error) {
    if (mRefusalLog == ZRefusalLog::kLogged) LogMatcherFailure(error.what());
    outcome->failure = NLoadFailure::ZLoadFailure::kMatcherGaveUp;
    return false;
  }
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
  NLoadFailure::ZLoadOutcome* const result = outcome != nullptr ? outcome : &ignored;
  *result = NLoadFailure::ZLoadOutcome();
  if (!text->empty() && text->back() != kLineFeed) text->push_back(kLineFeed);
  if (mTaken == 0 && text->empty()) {
    result->failure = NLoadFailure::ZLoadFailure::kNoText;
    return false;
  }
  if (mSplit == ZSplit::kMatcher) return FinishThroughMatcher(text, result);
  if (!mScanner.Stopped()) TakeDecided(text, text->size(), true);
  const NRecordScanner::ZRefusal refusal =
      mScanner.Refusal(NMatcher::StateLimit(mTaken + text->size(), mSeparator));
  ZText().swap(*text);
  if (refusal != NRecordScanner::ZRefusal::kNone) {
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
  // Decoded text is split as it comes, a block small enough to stay in the
  // processor's caches at a time.
  const size_t kBlockUnits = 1 << 16;
  ZBlockLoader loader(separator, split, table, refusalLog);
  ZText text;
  if (!NReader::ReadDecodedBlocks(
          path, kBlockUnits, &text, [&](ZText* decoded) { loader.Take(decoded); }, outcome)) {
    return false;
  }
  return loader.Finish(&text, outcome);
}

}  // namespace NBlockLoader
