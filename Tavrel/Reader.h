// The first stage of Load: a CSV file's bytes decoded into wide text whose
// lines end with LF, whole or a block at a time.

#ifndef TAVREL_TAVREL_READER_H_
#define TAVREL_TAVREL_READER_H_

#include <Tavrel/Char.h>

#include <cstddef>
#include <functional>
#include <istream>
#include <string>
#include <vector>

#include "Tavrel/Encoding.h"
#include "Tavrel/LineFound.h"
#include "Tavrel/LoadFailure.h"

namespace NReader {

// Reads the byte-order mark at the start of `in` and leaves `in` at the first byte
// to decode: after EF BB BF (UTF-8), FF FE (UTF-16LE) or FE FF (UTF-16BE); else at
// byte 0 for Windows-1252, the bytes read put back, so `in` need not seek.
NEncoding::ZEncoding ReadMark(std::istream& in);

// The bytes CollectLines reads at a time: what it decodes next stays in the
// processor's caches through the split.
const size_t kReadBlock = 1 << 18;

// Reads `in` to its end a block at a time and hands its lines on to
// `onLines(bytes, size)`, a run of whole lines at a time, each followed by one
// LF: lines end at LF, a CR just before the LF is dropped, and a line is cut
// at its first NUL. A last line without LF counts when it holds any byte.
void CollectLines(std::istream& in, const std::function<void(const char*, size_t)>& onLines);

// Appends the UTF-16 code units of `in`, up to its end, to `text`: LF units
// are dropped, CR units become LF, and a single byte left over is ignored.
// After each read that leaves `text` at least `blockUnits` long it calls
// `onBlock(text)`, when given, which may erase what it takes from the front.
void DecodePairs(std::istream& in, bool bigEndian, ZText* text, size_t blockUnits = 0,
                 const std::function<void(ZText*)>& onBlock = nullptr);

// Decodes `in` from byte 0 into `text` as its mark says: line by line (UTF-8,
// Windows-1252) or pair by pair (UTF-16); `sizeHint`, the bytes expected, sizes
// buffers. Returns false, leaving `text` alone, when reading fails before the end.
// With `lines`, stores there each line of the stream as it was decoded.
bool DecodeStream(std::istream& in, size_t sizeHint, ZText* text, std::vector<ZLineFound>* lines = nullptr);

// Decodes `in` as DecodeStream does, handing the text on as it grows: whenever
// `text` has grown by whole lines to at least `blockUnits` units, it calls
// `onBlock(text)`, which may erase from the front of `text` what it has taken.
// At the end `text` holds the rest. Returns false on a read error, and when a
// conversion fails (then with `text` empty), after which no block follows.
// With `lines`, stores there each line as DecodeStream does, but for its
// textStart, which counts from the front of `text` as it was then.
bool DecodeInBlocks(std::istream& in, size_t blockUnits, ZText* text,
                    const std::function<void(ZText*)>& onBlock, std::vector<ZLineFound>* lines = nullptr);

// DecodeInBlocks for the file at `path`, read to its end (a FIFO without a
// writer: empty). Returns false, leaving `text` alone, for a null, empty or
// unnamable path, or one that does not open for reading; and for a directory
// or a character device, which is logged as "Cannot load a directory: " or
// "Cannot load a character device: " and the path (a device such as a
// terminal or /dev/zero may never end). With `outcome`, stores there why it
// returned false (kNone when it returned true) and logs nothing.
bool ReadDecodedBlocks(const ZChar* path, size_t blockUnits, ZText* text,
                       const std::function<void(ZText*)>& onBlock,
                       NLoadFailure::ZLoadOutcome* outcome = nullptr);

}  // namespace NReader

#endif  // TAVREL_TAVREL_READER_H_
