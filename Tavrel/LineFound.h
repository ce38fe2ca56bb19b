// What decoding finds of each line of a file, when asked: the file line and
// byte offset a tool gives any place in the decoded text.

#ifndef TAVREL_TAVREL_LINEFOUND_H_
#define TAVREL_TAVREL_LINEFOUND_H_

#include <cstddef>
#include <cstdint>

namespace NReader {

// How a line of the file ended: 8-bit lines end at LF (a CR just before it
// dropped with it), UTF-16 lines at CR (an LF just after it dropped with it);
// the last line may end with the file.
enum class ZLineEnd { kLineFeed, kCarriageReturnLineFeed, kCarriageReturn, kEndOfFile };

// cutByte of a line no NUL cuts.
const uint64_t kNotCut = ~uint64_t(0);

// A line of a file as decoding read it. Each line's text ends with the LF
// that decoding puts at its end.
struct ZLineFound {
  size_t textStart;           // where its text starts in the decoded text
  uint64_t byteStart;         // where it starts in the file, the byte-order mark counted
  uint64_t endByte;           // where its end (LF, CR LF, CR) starts; the file's size at kEndOfFile
  ZLineEnd end;               // how it ended
  uint64_t cutByte;           // 8-bit: the NUL byte it is cut at, dropped with the bytes up to endByte
  uint64_t droppedLineFeeds;  // UTF-16: LF units inside it, which decoding drops
};

}  // namespace NReader

#endif  // TAVREL_TAVREL_LINEFOUND_H_
