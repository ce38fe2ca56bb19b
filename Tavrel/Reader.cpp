#include "Tavrel/Reader.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "Tavrel/FileName.h"
#include "Tavrel/FstreamWrapper.h"
#include "Util/TextConv.h"

namespace NReader {

namespace {

const ZChar kLineFeed = TAVREL_TEXT('\n');
const ZChar kCarriageReturn = TAVREL_TEXT('\r');

// Sets `size` to the size of the regular file `name`; false when `name` is
// missing or not a regular file. Opening a FIFO for reading would wait for a
// writer, and a directory opens but cannot be read, so both are refused here.
bool RegularFileSize(const ZFileName& name, size_t* size) {
#if defined(_WIN32)
  struct _stat64 status;
  if (_wstat64(name.c_str(), &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) return false;
#else
  struct stat status;
  if (stat(name.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
#endif
  *size = static_cast<size_t>(status.st_size);
  return true;
}

}  // namespace

ZEncoding ReadMark(std::istream& in) {
  const int end = std::istream::traits_type::eof();
  const int first = in.get();
  const int second = first == end ? end : in.get();
  const unsigned mark = second == end ? 0 : static_cast<unsigned>(first << 8 | second);
  if (mark == 0xFFFE) return ZEncoding::kUTF16LE;
  if (mark == 0xFEFF) return ZEncoding::kUTF16BE;
  if (mark == 0xEFBB && in.get() == 0xBF) return ZEncoding::kUTF8;
  in.clear();
  in.seekg(0);
  return ZEncoding::kANSI;
}

void CollectLines(std::istream& in, std::string* bytes) {
  const size_t start = bytes->size();
  // Everything left in the stream, in blocks as large as the room reserved.
  const size_t block = std::max<size_t>(bytes->capacity() - start, 1 << 16);
  for (;;) {
    const size_t filled = bytes->size();
    bytes->resize(filled + block);
    in.read(&(*bytes)[filled], static_cast<std::streamsize>(block));
    bytes->resize(filled + static_cast<size_t>(in.gcount()));
    if (!in) break;
  }
  const size_t end = bytes->size();
  if (end == start) return;
  // Lines are moved down in place (the text only shrinks); a last line
  // without LF gets one, but a CR ending it stays a plain byte.
  const bool lastLineEnded = (*bytes)[end - 1] == '\n';
  if (!lastLineEnded) bytes->push_back('\n');
  char* const base = &(*bytes)[0];
  size_t read = start;
  size_t write = start;
  while (read < end) {
    const size_t lineEnd = static_cast<const char*>(std::memchr(base + read, '\n', bytes->size() - read)) - base;
    size_t kept = lineEnd - read;
    if (kept > 0 && base[lineEnd - 1] == '\r' && (lastLineEnded || lineEnd < end)) --kept;
    if (const void* nul = std::memchr(base + read, '\0', kept)) kept = static_cast<const char*>(nul) - (base + read);
    std::memmove(base + write, base + read, kept);
    write += kept;
    base[write++] = '\n';
    read = lineEnd + 1;
  }
  bytes->resize(write);
}

void DecodePairs(std::istream& in, bool bigEndian, ZText* text) {
  char buffer[1 << 16];  // even, so a pair never straddles two reads
  for (;;) {
    in.read(buffer, sizeof buffer);
    const size_t count = static_cast<size_t>(in.gcount()) & ~size_t(1);
    for (size_t i = 0; i < count; i += 2) {
      const unsigned char first = buffer[i];
      const unsigned char second = buffer[i + 1];
      const ZChar unit = bigEndian ? ZChar(first << 8 | second) : ZChar(second << 8 | first);
      if (unit == kCarriageReturn) {
        text->push_back(kLineFeed);
      } else if (unit != kLineFeed) {
        text->push_back(unit);
      }
    }
    if (!in) return;
  }
}

ZText DecodeStream(std::istream& in, size_t sizeHint) {
  const ZEncoding encoding = ReadMark(in);
  if (encoding == ZEncoding::kUTF16LE || encoding == ZEncoding::kUTF16BE) {
    ZText text;
    text.reserve(sizeHint / 2);
    DecodePairs(in, encoding == ZEncoding::kUTF16BE, &text);
    return text;
  }
  std::string bytes;
  bytes.reserve(sizeHint + 1);  // CR LF shrinks to LF; at most a final LF is added
  CollectLines(in, &bytes);
  return encoding == ZEncoding::kUTF8 ? UTF8ToWString(bytes) : ANSIToWString(bytes);
}

bool ReadDecodedText(const ZChar* path, ZText* text) {
  if (path == nullptr || path[0] == 0) return false;
  ZFileName name;
  size_t size = 0;
  if (!ToFileName(path, &name) || !RegularFileSize(name, &size)) return false;
  ZFstreamWrapper<std::ifstream> in;
  in.open(name.c_str(), std::ios::in | std::ios::binary);
  if (!in.is_open()) return false;
  *text = DecodeStream(in, size);
  in.close();
  return true;
}

}  // namespace NReader
