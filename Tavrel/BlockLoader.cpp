#include "Tavrel/BlockLoader.h"

#include <memory>
#include <stdexcept>

#include "Tavrel/LogMessage.h"
#include "Tavrel/Matcher.h"
#include "Tavrel/RecordPattern.h"
#include "Tavrel/RecordScanner.h"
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

// Walks the tokens after the first `skip`. False at the first record refused.
bool WalkTokens(const NMatcher::ZTokenList& tokens, size_t skip, NTableWalk::ZTableWalk* walk) {
  auto token = tokens.begin();
  for (; skip > 0; --skip) ++token;
  for (; token != tokens.end(); ++token) {
    if (!walk->Token(*token)) return false;
  }
  return true;
}

}  // namespace

ZBlockLoader::ZBlockLoader(ZChar separator, NDivision::ZSplit split, NTableWalk::ZTableSink* table)
    : mSeparator(separator), mTable(table), mDivision(separator, split), mWalk(separator, table) {}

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
  NTableWalk::ZTableWalk* const walk = &mWalk;
  bool stored = mStored;
  // Searches after a refused record still decide whether the matcher fails.
  const size_t decided = mDivision.Decide(units, length, mTaken + text->size(), textEnds,
                                          [&](const NRecordScanner::ZMatch& match) {
                                            if (stored) stored = walk->Match(units, match, holdsNul);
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
    NMatcher::ZTokenList matched;
    size_t skipped = 0;
    try {
      NDivision::SplitRest(text, mTaken, [&](ZText* part, size_t padding) {
        matched = NMatcher::ZTokenList();  // what a split that gave up appended
        NMatcher::SplitRecords(part, mSeparator, &matched);
        skipped = 2 * padding;
      });
    } catch (const std::runtime_error& error) {
      LogMatcherFailure(error.what());
      return false;
    }
    if (mStored) mStored = WalkTokens(matched, skipped, &mWalk);
  }
  ZText().swap(*text);
  mTable->Commit();
  return mStored;
}

}  // namespace NBlockLoader
