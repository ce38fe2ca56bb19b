// The line ends a Load finds in a file, as check re-derives them from the
// file's bytes and the decoded text: where lines end, which 8-bit lines a
// NUL byte cuts, and whether UTF-16 lines end in LF alone.

#ifndef TAVREL_TOOLS_TAVREL_LINEENDS_H_
#define TAVREL_TOOLS_TAVREL_LINEENDS_H_

#include <Tavrel/Char.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace NTool {

// The file's lines as Load reads them: the positions of the decoded text's
// LFs; and of an 8-bit file's, the CRs that stay in its text, those not
// followed by LF.
class ZLineEnds {
 public:
  ZLineEnds(const ZText& text, bool eightBit);

  // The line, from 1, that holds `position`.
  uint64_t Of(size_t position) const;
  // Where line `line` (from 1) starts and ends (its LF, or the text's end,
  // `textSize`).
  size_t Start(uint64_t line) const { return line <= 1 ? 0 : mLineFeeds[line - 2] + 1; }
  size_t End(uint64_t line, size_t textSize) const {
    return line <= mLineFeeds.size() ? mLineFeeds[line - 1] : textSize;
  }
  const std::vector<size_t>& carriageReturns() const { return mCarriageReturns; }

 private:
  std::vector<size_t> mLineFeeds;
  std::vector<size_t> mCarriageReturns;
};

// An 8-bit line that a NUL byte cuts: its line number and the bytes Load
// leaves out (the NUL and what follows it up to the line's end).
struct ZCutLine {
  uint64_t line;
  std::string dropped;
};

// The 8-bit lines of `bytes` from `start` (after the mark) that a NUL byte
// cuts, by the rules Load reads 8-bit lines with. NULs that only pad a
// line's end cut nothing.
std::vector<ZCutLine> LinesCutAtNul(const std::string& bytes, size_t start);

// Whether UTF-16 `bytes` from `start` hold a LF code unit and no CR one.
bool EndsLinesInLineFeedsOnly(const std::string& bytes, size_t start, bool bigEndian);

}  // namespace NTool

#endif  // TAVREL_TOOLS_TAVREL_LINEENDS_H_
