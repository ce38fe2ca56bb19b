// Compares where the record scanner runs out of the matcher's stack with
// where the matcher does, on a matcher built with two blocks beyond its first
// (BOOST_REGEX_MAX_BLOCKS, set for this target alone), so that texts of a few
// thousand units fill them. Each input byte is a run of one kind of unit the
// stack keeps records for, or of those around them: its low three bits the
// kind, the rest how many (1 to 32). The scanner must give up exactly as the
// matcher does, for want of stack or for complexity, under the matcher's own
// state limit and under a lower one, and count every search it completes
// alike, whole and in parts cut after LFs.
//
// Built with clang this is a libFuzzer target; otherwise ReplayMain.cpp runs
// it over the files named on the command line.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Tavrel/RecordScanner.h"
#include "tests/testing/MatcherProbe.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// The text the input's bytes stand for.
ZText Expand(const uint8_t* data, size_t size) {
  static const ZText kKinds[] = {TAVREL_TEXT("\"\""),  TAVREL_TEXT("a"),         TAVREL_TEXT("\x4E00"),
                                 TAVREL_TEXT("\""),    TAVREL_TEXT(";"),         TAVREL_TEXT("\n"),
                                 TAVREL_TEXT("a\"\""), TAVREL_TEXT("\x4E00\"\"")};
  ZText text;
  for (size_t i = 0; i < size; ++i) {
    const ZText& unit = kKinds[data[i] & 7];
    // Separators and LFs stay single: long runs are what fills the stack.
    const size_t count = unit.size() == 1 && (unit[0] == ';' || unit[0] == '\n') ? 1 : (data[i] >> 3) + 1;
    for (size_t k = 0; k < count; ++k) text += unit;
  }
  return text;
}

// The scanner's refusal of `text` under `stateLimit`, fed whole or in parts
// cut after every LF; the matches' states in `states`.
NRecordScanner::ZRefusal Scan(const ZText& text, bool inParts, uint64_t stateLimit,
                              std::vector<uint64_t>* states) {
  NRecordScanner::ZScanner scanner(';', NMatcherProbe::Layout());
  size_t origin = 0;
  const auto keep = [&](const NRecordScanner::ZMatch& match) { states->push_back(match.states); };
  if (inParts) {
    for (size_t at = 0; at + 1 < text.size() && !scanner.Stopped(); ++at) {
      if (text[at] == '\n')
        origin += scanner.Scan(text.data() + origin, origin, at + 1 - origin, false, keep);
    }
  }
  scanner.Scan(text.data() + origin, origin, text.size() - origin, true, keep);
  return scanner.Refusal(stateLimit);
}

// The scanner against the matcher under `stateLimit` (0: the matcher's own).
void Compare(ZText text, uint64_t stateLimit) {
  const NMatcherProbe::ZSplit matcher = NMatcherProbe::Split(text, ';', stateLimit);
  if (!text.empty() && text.back() != '\n') text.push_back('\n');
  for (bool inParts : {false, true}) {
    std::vector<uint64_t> states;
    Check(Scan(text, inParts, matcher.stateLimit, &states) == matcher.refusal);
    Check(states.size() >= matcher.searches.size());
    for (size_t i = 0; i < matcher.searches.size(); ++i) Check(states[i] == matcher.searches[i].states);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ZText text = Expand(data, size);
  Compare(text, 0);
  // A limit the input's first bytes choose, low enough for the count to reach
  // it before or after the stack runs out.
  if (size >= 2) Compare(text, 1000 + (uint64_t(data[0]) << 8 | data[1]) * 64);
  return 0;
}
