/*
 * Works out line ends from decoded text and raw bytes. ZLineEnds keeps the sorted LF positions,
 * plus CR positions for 8-bit text, so that Of can map a text position to its line by binary
 * search. The two free functions scan raw bytes: LinesCutAtNul checks 8-bit lines and
 * EndsLinesInLineFeedsOnly checks UTF-16 code units.
 */
#include "LineEnds.h"

#include <algorithm>

#include "Tavrel/Characters.h"

namespace NTool {

ZLineEnds::ZLineEnds(const ZText& text, bool eightBit) {
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] == NCharacters::kLineFeed) {
      mLineFeeds.push_back(at);
    } else if (eightBit && text[at] == NCharacters::kCarriageReturn) {
      mCarriageReturns.push_back(at);
    }
  }
}

uint64_t ZLineEnds::Of(size_t position) const {
  return 1 + static_cast<uint64_t>(std::lower_bound(mLineFeeds.begin(), mLineFeeds.end(), position) -
                                   mLineFeeds.begin());
}

std::vector<ZCutLine> LinesCutAtNul(const std::string& bytes, size_t start) {
  std::vector<ZCutLine> cut;
  uint64_t line = 1;
  for (size_t at = start; at < bytes.size(); ++line) {
    size_t end = bytes.find('\n', at);
    const size_t next = end == std::string::npos ? bytes.size() : end + 1;
    if (end == std::string::npos) end = bytes.size();
    size_t keptEnd = end;
    // The CR of a CR LF is left out of the line, so NULs just before it still count as padding at
    // the end.
    if (end != bytes.size() && keptEnd > at && bytes[keptEnd - 1] == '\r') --keptEnd;
    const size_t nul =
        static_cast<size_t>(std::find(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                      bytes.begin() + static_cast<std::ptrdiff_t>(keptEnd), '\0') -
                            bytes.begin());
    // A NUL counts only when a non-NUL byte follows it on the line: "ab\0c" records "\0c", while
    // "ab\0\0" cuts nothing.
    if (nul < keptEnd && bytes.find_first_not_of('\0', nul) < keptEnd) {
      cut.push_back(ZCutLine{line, bytes.substr(nul, keptEnd - nul)});
    }
    at = next;
  }
  return cut;
}

bool EndsLinesInLineFeedsOnly(const std::string& bytes, size_t start, bool bigEndian) {
  bool lineFeed = false;
  for (size_t at = start; at + 1 < bytes.size(); at += 2) {
    const unsigned char first = bytes[at];
    const unsigned char second = bytes[at + 1];
    const unsigned unit = bigEndian ? (first << 8 | second) : (second << 8 | first);
    // The first CR unit decides the answer at once, and an odd byte left at the end is never read.
    if (unit == 0x0D) return false;
    if (unit == 0x0A) lineFeed = true;
  }
  return lineFeed;
}

}  // namespace NTool
