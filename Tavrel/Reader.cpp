#include "Tavrel/Reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

#include "Tavrel/Characters.h"
#include "Tavrel/LogMessage.h"
#include "Util/TextConv.h"
#include "platform/File/File.h"

namespace NReader {

namespace {

using NCharacters::kCarriageReturn;
using NCharacters::kLineFeed;
using NEncoding::ZEncoding;

}  // namespace

ZEncoding ReadMark(std::istream& in) {
  constexpr int end = std::istream::traits_type::eof();
  int bytesRead = 0;
  const auto next = [&in, &bytesRead] {
    const int byte = in.get();
    if (byte != end) ++bytesRead;
    return byte;
  };
  const int first = next();
  const int second = first == end ? end : next();
  const unsigned mark = second == end ? 0 : static_cast<unsigned>(first << 8 | second);
  if (mark == 0xFFFE) return ZEncoding::kUTF16LE;
  if (mark == 0xFEFF) return ZEncoding::kUTF16BE;
  if (mark == 0xEFBB && next() == 0xBF) return ZEncoding::kUTF8;
  if (in.bad()) return ZEncoding::kANSI;  // clearing the state would hide the read error
  in.clear();
  for (; bytesRead > 0; --bytesRead) in.unget();
  return ZEncoding::kANSI;
}

namespace {

// Notes each line of a file as decoding reads it, into ZLineFound entries:
// only when a caller asks, so that a Load pays nothing for it.
class ZLineNotes {
 public:
  // `markBytes`: the byte-order mark's bytes, before those decoding reads.
  ZLineNotes(std::vector<ZLineFound>* found, uint64_t markBytes)
      : mFound(found), mMarkBytes(markBytes), mLineStart(markBytes) {}

  // 8-bit lines: the next bytes noted start at `offset` of the bytes read
  // after the mark, except that `skipped` bytes of the file, dropped from a
  // line cut at a NUL, lie between the block's bytes at `cutAt` and after.
  void BlockAt(uint64_t offset, size_t cutAt, uint64_t skipped) {
    mBlockStart = mMarkBytes + offset;
    mCutAt = cutAt;
    mSkipped = skipped;
  }
  // An 8-bit line of the block from `start` to the LF at `lineFeed` (added
  // when `endsWithFile`), its bytes kept up to `kept` (a CR before the LF
  // dropped), cut at the NUL at `nul` (kNotCut when none).
  void EightBitLine(size_t start, size_t lineFeed, size_t kept, uint64_t nul, bool endsWithFile) {
    const ZLineEnd end = endsWithFile      ? ZLineEnd::kEndOfFile
                         : kept < lineFeed ? ZLineEnd::kCarriageReturnLineFeed
                                           : ZLineEnd::kLineFeed;
    const size_t endByte = end == ZLineEnd::kCarriageReturnLineFeed ? kept : lineFeed;
    mFound->push_back(ZLineFound{0, FileOffset(start), FileOffset(endByte), end,
                                 nul == kNotCut ? kNotCut : FileOffset(nul), 0});
  }
  // The 8-bit lines noted since the last call were converted into `text`
  // from `from` on, each ended by its LF: gives them their places in it.
  void Converted(const ZText& text, size_t from) {
    for (; mPlaced < mFound->size(); ++mPlaced) {
      (*mFound)[mPlaced].textStart = from;
      from = text.find(NCharacters::kLineFeed, from) + 1;
    }
  }

  // A UTF-16 CR at byte `offset` after the mark, the text then `textSize` units long.
  void CarriageReturn(uint64_t offset, size_t textSize) {
    const uint64_t at = mMarkBytes + offset;
    mFound->push_back(
        ZLineFound{mTextStart, mLineStart, at, ZLineEnd::kCarriageReturn, kNotCut, mDroppedLineFeeds});
    mLineStart = at + 2;
    mTextStart = textSize;
    mDroppedLineFeeds = 0;
  }
  // A UTF-16 LF at byte `offset` after the mark: the end of the line a CR
  // just ended, else a unit dropped inside the line.
  void LineFeed(uint64_t offset) {
    const uint64_t at = mMarkBytes + offset;
    if (!mFound->empty() && mFound->back().end == ZLineEnd::kCarriageReturn && at == mLineStart) {
      mFound->back().end = ZLineEnd::kCarriageReturnLineFeed;
      mLineStart = at + 2;
    } else {
      ++mDroppedLineFeeds;
    }
  }
  // UTF-16: the file ended `offset` bytes after the mark; a line with any
  // byte left ends with it.
  void PairsEnded(uint64_t offset) {
    const uint64_t end = mMarkBytes + offset;
    if (mLineStart < end) {
      mFound->push_back(
          ZLineFound{mTextStart, mLineStart, end, ZLineEnd::kEndOfFile, kNotCut, mDroppedLineFeeds});
    }
  }

 private:
  // 8-bit: the file offset of the byte at `position` of the block.
  uint64_t FileOffset(uint64_t position) const {
    return mBlockStart + position + (position > mCutAt ? mSkipped : 0);
  }

  std::vector<ZLineFound>* const mFound;
  const uint64_t mMarkBytes;
  uint64_t mBlockStart = 0;  // 8-bit: the file offset of the block's first byte
  size_t mCutAt = 0;         // 8-bit: where the block's bytes skip
  uint64_t mSkipped = 0;     // 8-bit: how many bytes of the file they skip there
  size_t mPlaced = 0;        // 8-bit: the lines given their places in the text
  uint64_t mLineStart;       // UTF-16: where the line being read starts
  size_t mTextStart = 0;     // UTF-16: where its text starts
  uint64_t mDroppedLineFeeds = 0;
};

// Makes the `size` bytes of `lines`, each line ended by LF, what CollectLines
// hands on, in place (they only shrink); returns their new size. A CR before
// the last LF stays when that LF was added to a last line without one.
// Notes each line in `notes`, when given.
size_t NormalizeLines(char* lines, size_t size, bool lastLineFeedAdded, ZLineNotes* notes) {
  // Lines are looked at for a NUL only when the block holds one.
  const bool holdsNul = std::memchr(lines, '\0', size) != nullptr;
  size_t read = 0;
  size_t write = 0;
  while (read < size) {
    const size_t lineEnd = static_cast<const char*>(std::memchr(lines + read, '\n', size - read)) - lines;
    size_t kept = lineEnd - read;
    if (kept > 0 && lines[lineEnd - 1] == '\r' && !(lastLineFeedAdded && lineEnd + 1 == size)) --kept;
    const void* const nul = holdsNul ? std::memchr(lines + read, '\0', kept) : nullptr;
    if (notes != nullptr) {
      notes->EightBitLine(read, lineEnd, read + kept,
                          nul == nullptr ? kNotCut : static_cast<const char*>(nul) - lines,
                          lastLineFeedAdded && lineEnd + 1 == size);
    }
    if (nul != nullptr) kept = static_cast<const char*>(nul) - (lines + read);
    std::memmove(lines + write, lines + read, kept);
    write += kept;
    lines[write++] = '\n';
    read = lineEnd + 1;
  }
  return write;
}

// Drops from the `size` bytes of `line`, which is cut at a NUL, those after
// its first `kept` bytes up to its LF, or up to its end when it has none,
// except a CR just before that LF or end. Returns its new size; adds the
// bytes dropped to `skipped`.
size_t DropAfterCut(char* line, size_t kept, size_t size, uint64_t* skipped) {
  char* const tail = line + kept;
  const size_t tailSize = size - kept;
  const void* const lineFeed = std::memchr(tail, '\n', tailSize);
  size_t dropped =
      lineFeed == nullptr ? tailSize : static_cast<size_t>(static_cast<const char*>(lineFeed) - tail);
  if (dropped > 0 && tail[dropped - 1] == '\r') --dropped;
  std::memmove(tail, tail + dropped, tailSize - dropped);
  *skipped += dropped;
  return size - dropped;
}

// CollectLines, noting each line in `notes` when given.
//
// A line is kept whole until its LF, however many blocks it spans, but one
// cut at a NUL only up to the NUL (and a CR just before its LF, for the
// notes): the rest is dropped as it is read, so that a file of NUL bytes
// takes no more memory than a block.
void CollectLinesNoting(std::istream& in, const std::function<void(const char*, size_t)>& onLines,
                        ZLineNotes* notes) {
  // A line carried over from the last block, then the next block, then room
  // for the LF a last line may lack; never zeroed first, unlike a string.
  std::unique_ptr<char[]> buffer;
  size_t capacity = 0;
  size_t carried = 0;
  uint64_t consumed = 0;  // bytes read so far
  size_t cutLength = 0;   // of a carried line cut at a NUL, its bytes up to the NUL; else 0
  uint64_t skipped = 0;   // the bytes dropped from it so far
  for (bool atEnd = false; !atEnd;) {
    if (capacity < carried + kReadBlock + 1) {
      capacity = std::max(2 * capacity, carried + kReadBlock + 1);
      std::unique_ptr<char[]> grown(new char[capacity]);
      if (carried > 0) std::memcpy(grown.get(), buffer.get(), carried);
      buffer.swap(grown);
    }
    char* const bytes = buffer.get();
    in.read(bytes + carried, static_cast<std::streamsize>(kReadBlock));
    consumed += static_cast<uint64_t>(in.gcount());
    size_t size = carried + static_cast<size_t>(in.gcount());
    atEnd = !in;
    if (cutLength > 0) {
      size = DropAfterCut(bytes, cutLength, size, &skipped);
      carried = cutLength;
    }
    const uint64_t blockStart = consumed - size - skipped;
    // The line carried over holds no LF: only the new bytes are searched, so
    // that a line over many blocks costs no more than its length.
    size_t complete = size;
    while (complete > carried && bytes[complete - 1] != '\n') --complete;
    if (complete == carried) complete = 0;
    const bool lastLineFeedAdded = atEnd && complete < size;
    if (lastLineFeedAdded) {
      bytes[size++] = '\n';
      complete = size;
    }
    if (notes != nullptr) notes->BlockAt(blockStart, cutLength > 0 ? cutLength - 1 : size, skipped);
    if (complete > 0) {
      onLines(bytes, NormalizeLines(bytes, complete, lastLineFeedAdded, notes));
      cutLength = 0;
      skipped = 0;
    }
    // The bytes of the line carried on before this are known to hold no NUL.
    const size_t searched = complete > 0 ? complete : carried;
    carried = size - complete;
    if (cutLength == 0) {
      const void* const nul = std::memchr(bytes + searched, '\0', size - searched);
      if (nul != nullptr) {
        cutLength = static_cast<size_t>(static_cast<const char*>(nul) - (bytes + complete)) + 1;
        carried = DropAfterCut(bytes + complete, cutLength, carried, &skipped);
      }
    }
    if (complete > 0) std::memmove(bytes, bytes + complete, carried);
  }
}

// DecodePairs, noting each line in `notes` when given.
void DecodePairsNoting(std::istream& in, bool bigEndian, ZText* text, size_t blockUnits,
                       const std::function<void(ZText*)>& onBlock, ZLineNotes* notes) {
  char buffer[1 << 16];  // even, so a pair never straddles two reads
  for (uint64_t consumed = 0;; consumed += sizeof buffer) {
    in.read(buffer, sizeof buffer);
    const size_t count = static_cast<size_t>(in.gcount()) & ~size_t(1);
    for (size_t i = 0; i < count; i += 2) {
      const unsigned char first = buffer[i];
      const unsigned char second = buffer[i + 1];
      const ZChar unit = bigEndian ? ZChar(first << 8 | second) : ZChar(second << 8 | first);
      if (unit == kCarriageReturn) {
        text->push_back(kLineFeed);
        if (notes != nullptr) notes->CarriageReturn(consumed + i, text->size());
      } else if (unit != kLineFeed) {
        text->push_back(unit);
      } else if (notes != nullptr) {
        notes->LineFeed(consumed + i);
      }
    }
    if (!in) {
      if (notes != nullptr) notes->PairsEnded(consumed + static_cast<uint64_t>(in.gcount()));
      return;
    }
    if (onBlock && text->size() >= blockUnits) onBlock(text);
  }
}

}  // namespace

void CollectLines(std::istream& in, const std::function<void(const char*, size_t)>& onLines) {
  CollectLinesNoting(in, onLines, nullptr);
}

void DecodePairs(std::istream& in, bool bigEndian, ZText* text, size_t blockUnits,
                 const std::function<void(ZText*)>& onBlock) {
  DecodePairsNoting(in, bigEndian, text, blockUnits, onBlock, nullptr);
}

namespace {

enum class ZDecoded { kText, kReadError, kNotConverted };

// Decodes `in` from byte 0 into `text`, as its mark says: line by line
// (UTF-8, Windows-1252) or pair by pair (UTF-16). With `onBlock`, calls it
// whenever `text` has grown to `blockUnits` units; else reserves room for the
// text of `sizeHint` bytes. Notes each line in `found`, when given.
ZDecoded Decode(std::istream& in, size_t sizeHint, size_t blockUnits, ZText* text,
                const std::function<void(ZText*)>& onBlock, std::vector<ZLineFound>* found = nullptr) {
  const ZEncoding encoding = ReadMark(in);
  const uint64_t markBytes = encoding == ZEncoding::kANSI ? 0 : encoding == ZEncoding::kUTF8 ? 3 : 2;
  std::unique_ptr<ZLineNotes> notes(found == nullptr ? nullptr : new ZLineNotes(found, markBytes));
  bool converted = true;
  if (encoding == ZEncoding::kUTF16LE || encoding == ZEncoding::kUTF16BE) {
    text->reserve(onBlock ? 2 * blockUnits : sizeHint / 2 + 1);  // room for the LF a split may add
    DecodePairsNoting(in, encoding == ZEncoding::kUTF16BE, text, blockUnits, onBlock, notes.get());
  } else {
    // Converted a block of lines at a time, so the provider lends a small
    // buffer; lines never split a character. Any failed conversion fails all.
    const uint32_t codePage = encoding == ZEncoding::kUTF8 ? kCodePageUTF8 : kCodePageANSI;
    text->reserve(onBlock ? 2 * blockUnits : sizeHint + 1);  // at most one unit a byte
    CollectLinesNoting(
        in,
        [&](const char* lines, size_t size) {
          const size_t before = text->size();
          if (converted) converted = AppendToWString(codePage, lines, size, text);
          if (converted && notes) notes->Converted(*text, before);
          if (converted && onBlock && text->size() >= blockUnits) onBlock(text);
        },
        notes.get());
    if (!converted) ZText().swap(*text);
  }
  // Reading stops at a read error as at the end; only the state tells them apart.
  if (in.bad()) return ZDecoded::kReadError;
  return converted ? ZDecoded::kText : ZDecoded::kNotConverted;
}

// Where a file Load refuses to read is reported to the log.
const uint32_t kNotAFileCode = 258;

// Sends "Cannot load a directory: " or "Cannot load a character device: ",
// as `kind` says, and `path` to the log.
void LogNotAFile(NFile::ZFileKind kind, const ZChar* path) {
  std::unique_ptr<ZMessageStream> message(new ZMessageStream);
  const ZText prefix = kind == NFile::ZFileKind::kDirectory ? TAVREL_TEXT("Cannot load a directory: ")
                                                            : TAVREL_TEXT("Cannot load a character device: ");
  // Written, not inserted: a stream of ZChar may lack the facets insertion asks for.
  message->write(prefix.data(), prefix.size());
  message->write(path, std::char_traits<ZChar>::length(path));
  LogMessage(message.release(), __FILE__, __LINE__, kNotAFileCode, Logging::ZLevel(0));
}

// Opens the file at `path` for reading as Load does: false for a null, empty
// or unnamable path, or one that does not open.
std::unique_ptr<NFile::ZFile> OpenForDecoding(const ZChar* path) {
  if (path == nullptr || path[0] == 0) return nullptr;
  return NFile::ZFile::OpenForReading(path);
}

}  // namespace

bool DecodeStream(std::istream& in, size_t sizeHint, ZText* text, std::vector<ZLineFound>* lines) {
  ZText decoded;
  if (lines != nullptr) lines->clear();
  if (Decode(in, sizeHint, 0, &decoded, nullptr, lines) == ZDecoded::kReadError) return false;
  text->swap(decoded);
  return true;
}

bool DecodeInBlocks(std::istream& in, size_t blockUnits, ZText* text,
                    const std::function<void(ZText*)>& onBlock, std::vector<ZLineFound>* lines) {
  return Decode(in, 0, blockUnits, text, onBlock, lines) == ZDecoded::kText;
}

bool ReadDecodedBlocks(const ZChar* path, size_t blockUnits, ZText* text,
                       const std::function<void(ZText*)>& onBlock, NLoadFailure::ZLoadOutcome* outcome) {
  using NLoadFailure::ZLoadFailure;
  NLoadFailure::ZLoadOutcome ignored;
  NLoadFailure::ZLoadOutcome& result = outcome != nullptr ? *outcome : ignored;
  result = NLoadFailure::ZLoadOutcome();
  const std::unique_ptr<NFile::ZFile> file = OpenForDecoding(path);
  if (!file) {
    result.error = errno;
    NFile::ZFileName name;
    const bool named = path != nullptr && path[0] != 0 && NFile::ToFileName(path, &name);
    result.failure = named ? ZLoadFailure::kNotOpened : ZLoadFailure::kNoFileName;
    if (!named) result.error = 0;
    return false;
  }
  if (file->Kind() == NFile::ZFileKind::kDirectory || file->Kind() == NFile::ZFileKind::kCharacterDevice) {
    result.failure = file->Kind() == NFile::ZFileKind::kDirectory ? ZLoadFailure::kDirectory
                                                                  : ZLoadFailure::kCharacterDevice;
    // A caller that takes the outcome says why itself.
    if (outcome == nullptr) LogNotAFile(file->Kind(), path);
    return false;
  }
  std::istream in(file.get());
  switch (Decode(in, 0, blockUnits, text, onBlock)) {
    case ZDecoded::kReadError:
      result = NLoadFailure::ZLoadOutcome{ZLoadFailure::kReadError, file->ReadError(), 0};
      return false;
    case ZDecoded::kNotConverted:
      result.failure = ZLoadFailure::kNotDecoded;
      return false;
    default:
      return true;
  }
}

}  // namespace NReader
