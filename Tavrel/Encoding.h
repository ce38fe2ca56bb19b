// The encodings Load reads a file's bytes in, named once for the decoding
// and for the tools that ask how a file was read.

#ifndef TAVREL_TAVREL_ENCODING_H_
#define TAVREL_TAVREL_ENCODING_H_

namespace NEncoding {

// How Load reads a file's bytes, as its first bytes choose: UTF-8 after
// EF BB BF, UTF-16LE after FF FE, UTF-16BE after FE FF, else Windows-1252.
enum class ZEncoding { kANSI, kUTF8, kUTF16LE, kUTF16BE };

}  // namespace NEncoding

#endif  // TAVREL_TAVREL_ENCODING_H_
