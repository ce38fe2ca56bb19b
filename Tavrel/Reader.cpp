#include "Tavrel/Reader.h"

#include <sys/stat.h>
#include <sys/types.h>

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
  std::string line;
  while (std::getline(in, line)) {
    // At the end of the stream no LF followed, so a CR there is a plain byte.
    if (!in.eof() && !line.empty() && line.back() == '\r') line.pop_back();
    const size_t nul = line.find('\0');
    bytes->append(line, 0, nul);
    bytes->push_back('\n');
  }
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
