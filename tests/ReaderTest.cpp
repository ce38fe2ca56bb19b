#include <gtest/gtest.h>

#include <ios>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "Tavrel/Reader.h"
#include "tests/TableFiles.h"
#include "tests/TestText.h"

namespace {

using NReader::ZEncoding;
using NTableFiles::Text;
using NTableFiles::Utf16File;
using NTestText::Hex;

// Every choice of the mark, and the near misses that fall back to
// Windows-1252 from byte 0.
TEST(ReaderTest, MarkChoosesTheEncodingAndWhereDecodingStarts) {
  struct Case {
    std::string bytes;
    ZEncoding encoding;
    int start;
  };
  const Case cases[] = {
      {"\xEF\xBB\xBF", ZEncoding::kUTF8, 3},
      {"\xEF\xBB\xBF\x61", ZEncoding::kUTF8, 3},
      {"\xFF\xFE", ZEncoding::kUTF16LE, 2},
      {"\xFF\xFE\x61", ZEncoding::kUTF16LE, 2},
      {"\xFE\xFF", ZEncoding::kUTF16BE, 2},
      {"", ZEncoding::kANSI, 0},
      {"A", ZEncoding::kANSI, 0},
      {"\xEF", ZEncoding::kANSI, 0},
      {"\xFF", ZEncoding::kANSI, 0},
      {"\xEF\xBB", ZEncoding::kANSI, 0},
      {"\xEF\xBB\x41", ZEncoding::kANSI, 0},
      {"\xEF\xBF\xBB", ZEncoding::kANSI, 0},
      {"\xBB\xEF\xBF", ZEncoding::kANSI, 0},
      {"\xFE\xFE", ZEncoding::kANSI, 0},
      {"\xFF\xFF", ZEncoding::kANSI, 0},
      {std::string("\0\0", 2), ZEncoding::kANSI, 0},
      {"ab", ZEncoding::kANSI, 0},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.bytes);
    EXPECT_EQ(NReader::ReadMark(in), c.encoding) << Hex(c.bytes);
    EXPECT_TRUE(in.good()) << Hex(c.bytes);
    EXPECT_EQ(in.tellg(), c.start) << Hex(c.bytes);
  }
}

TEST(ReaderTest, LinesEndAtLfWithCrLfAndNulHandled) {
  struct Case {
    std::string bytes;
    std::string lines;
  };
  const Case cases[] = {
      {"", ""},
      {"a", "a\n"},
      {"a\n", "a\n"},
      {"a\r\nb", "a\nb\n"},
      {"a\rb\n", "a\rb\n"},
      {"a\r", "a\r\n"},
      {"a\r\r\n", "a\r\n"},
      {"\r\n", "\n"},
      {"\n\n", "\n\n"},
      {"a\n\nb\n", "a\n\nb\n"},
      {std::string("a;\0b\nc", 6), "a;\nc\n"},
      {std::string("\0\r\n", 3), "\n"},
      {std::string("a\0\r\nb", 5), "a\nb\n"},
      {"caf\xE9\n\x80", "caf\xE9\n\x80\n"},
      // The stream is read in blocks: lines across and longer than one.
      {std::string(NReader::kReadBlock - 1, 'a') + "\r\nb", std::string(NReader::kReadBlock - 1, 'a') + "\nb\n"},
      {std::string(3 * NReader::kReadBlock, 'a') + std::string("\0b\r", 3), std::string(3 * NReader::kReadBlock, 'a') + "\n"},
      {std::string(NReader::kReadBlock, 'a') + "\r", std::string(NReader::kReadBlock, 'a') + "\r\n"},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.bytes);
    std::string lines;
    NReader::CollectLines(in, [&](const char* bytes, size_t size) { lines.append(bytes, size); });
    EXPECT_TRUE(lines == c.lines) << Hex(c.bytes.substr(0, 64));
  }
}

TEST(ReaderTest, PairsBecomeCodeUnitsWithCrAsLineEnd) {
  struct Case {
    std::string bytes;
    bool bigEndian;
    Text text;
  };
  const Case cases[] = {
      {"", false, TAVREL_TEXT("")},
      {std::string("a\0\r\0\n\0b\0", 8), false, TAVREL_TEXT("a\nb")},
      {std::string("a\0\n\0b\0", 6), false, TAVREL_TEXT("ab")},
      {std::string("\0a\0\r", 4), true, TAVREL_TEXT("a\n")},
      {std::string("\0a\0\n\0\r", 6), true, TAVREL_TEXT("a\n")},
      {std::string("a\0b", 3), false, TAVREL_TEXT("a")},
      {"\x1A\x04", false, TAVREL_TEXT("\x041A")},
      {"\x04\x1A", true, TAVREL_TEXT("\x041A")},
      {std::string("a\0\0\0b\0", 6), false, Text(TAVREL_TEXT("a\0b"), 3)},
      {std::string("\x3D\xD8\x00\xDE", 4), false, TAVREL_TEXT("\xD83D\xDE00")},
      {"\x3D\xD8", false, TAVREL_TEXT("\xD83D")},
      {std::string("\x00\xDE\x00", 3), false, TAVREL_TEXT("\xDE00")},
      // The CR rule of 8-bit lines does not apply to bytes of a pair.
      {"\r\n", false, TAVREL_TEXT("\x0A0D")},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.bytes);
    Text text;
    NReader::DecodePairs(in, c.bigEndian, &text);
    EXPECT_EQ(text, c.text) << Hex(c.bytes) << (c.bigEndian ? " big-endian" : " little-endian");
  }
}

TEST(ReaderTest, PairsSpanningManyReads) {
  std::string bytes;
  Text expected;
  for (int i = 0; i < 100000; ++i) {
    const ZChar unit = static_cast<ZChar>(0x4E00 + i % 1000);
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
    expected += unit;
  }
  std::istringstream in(bytes + "x");
  Text text;
  NReader::DecodePairs(in, false, &text);
  EXPECT_EQ(text, expected);
}

// The whole first stage, byte-order mark to decoded text.
TEST(ReaderTest, DecodesEachEncoding) {
  struct Case {
    std::string bytes;
    Text text;
  };
  const Case cases[] = {
      {"", TAVREL_TEXT("")},
      {"\xEF\xBB\xBF", TAVREL_TEXT("")},
      {"\xFF\xFE", TAVREL_TEXT("")},
      {"\xFE\xFF", TAVREL_TEXT("")},
      {"A", TAVREL_TEXT("A\n")},
      {"\xEF\xBB", TAVREL_TEXT("\xEF\xBB\n")},
      {"\xEF\xBB\x41", TAVREL_TEXT("\xEF\xBB\x41\n")},
      {"\xFF", TAVREL_TEXT("\xFF\n")},
      {"a\r\nb", TAVREL_TEXT("a\nb\n")},
      {"a\rb\n", TAVREL_TEXT("a\rb\n")},
      {std::string("a;\0b\nc", 6), TAVREL_TEXT("a;\nc\n")},
      {"\x80", TAVREL_TEXT("\x20AC\n")},
      {"caf\xE9;\x81", TAVREL_TEXT("caf\xE9;\x81\n")},
      {"\xEF\xBB\xBF\xC3\x84", TAVREL_TEXT("\xC4\n")},
      {"\xEF\xBB\xBF\x61\r\n\xE6\x9D\xB1;\xF0\x9F\x98\x80\r\n", TAVREL_TEXT("a\n\x6771;\xD83D\xDE00\n")},
      {std::string("\xEF\xBB\xBF\x61\0b\nc", 8), TAVREL_TEXT("a\nc\n")},
      {std::string("\xFF\xFE\x61\0\r\0\n\0b\0", 10), TAVREL_TEXT("a\nb")},
      {std::string("\xFF\xFE\x61\0\n\0b\0", 8), TAVREL_TEXT("ab")},
      {std::string("\xFE\xFF\0a\0\r", 6), TAVREL_TEXT("a\n")},
      {std::string("\xFF\xFE\x61\0b", 5), TAVREL_TEXT("a")},
      {std::string("\xFF\xFE\x1A\x04\0\0", 6), Text(TAVREL_TEXT("\x041A\0"), 2)},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.bytes);
    Text text;
    EXPECT_TRUE(NReader::DecodeStream(in, c.bytes.size(), &text)) << Hex(c.bytes);
    EXPECT_EQ(text, c.text) << Hex(c.bytes);
  }
}

// Hands out the first `failAt` bytes of `bytes`, then fails as a disk or a
// network share may: the next read throws, which the stream turns into badbit.
class ZFailingBuffer : public std::streambuf {
 public:
  ZFailingBuffer(const std::string& bytes, size_t failAt) : mBytes(bytes, 0, failAt) {
    setg(&mBytes[0], &mBytes[0], &mBytes[0] + mBytes.size());
  }

 protected:
  int_type underflow() override { throw std::ios_base::failure("read error"); }

 private:
  std::string mBytes;
};

// `line` repeated past 1.5 MiB: more than the one block of 8-bit lines read at a time.
template <class Line>
Line PastTwoBlocks(const Line& line) {
  Line text;
  while (text.size() < (3u << 19)) text += line;
  return text;
}

// A stream that fails part way must not pass for a shorter file, wherever it
// fails: inside the mark, in the text, beyond the first block.
TEST(ReaderTest, ReadErrorFailsTheDecodingAndLeavesTheTextAlone) {
  const size_t beyondBlock = NReader::kReadBlock + 5;
  const struct {
    const char* encoding;
    std::string bytes;
    std::vector<size_t> failAt;
  } cases[] = {
      {"UTF-8 with mark",
       "\xEF\xBB\xBF" + PastTwoBlocks(std::string("a;\xC3\xA9\r\n")),
       {0, 1, 2, 3, 1000, beyondBlock}},
      {"Windows-1252", PastTwoBlocks(std::string("a;\xE9\r\n")), {0, 1, 2, 3, 1000, beyondBlock}},
      {"UTF-16LE",
       Utf16File(PastTwoBlocks(Text(TAVREL_TEXT("a;\x00E9\r"))), false),
       {0, 1, 2, 1001, beyondBlock}},
      {"UTF-16BE",
       Utf16File(PastTwoBlocks(Text(TAVREL_TEXT("a;\x00E9\r"))), true),
       {0, 1, 2, 1001, beyondBlock}},
  };
  for (const auto& c : cases) {
    // Read whole, the same bytes decode.
    std::istringstream whole(c.bytes);
    Text decoded;
    EXPECT_TRUE(NReader::DecodeStream(whole, c.bytes.size(), &decoded)) << c.encoding;
    EXPECT_GT(decoded.size(), beyondBlock / 2) << c.encoding;
    for (const size_t failAt : c.failAt) {
      ZFailingBuffer failing(c.bytes, failAt);
      std::istream in(&failing);
      Text text = TAVREL_TEXT("untouched");
      EXPECT_FALSE(NReader::DecodeStream(in, c.bytes.size(), &text))
          << c.encoding << ", failing after byte " << failAt;
      EXPECT_EQ(text, TAVREL_TEXT("untouched")) << c.encoding << ", failing after byte " << failAt;
    }
  }
}

}  // namespace
