#include "Tavrel/Reader.h"

#include <Scrim/Buffers.h>
#include <gtest/gtest.h>

#include <functional>
#include <ios>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "Util/TextConv.h"
#include "tests/TableFiles.h"
#include "tests/TestText.h"

namespace {

using NEncoding::ZEncoding;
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
      {std::string(NReader::kReadBlock - 1, 'a') + "\r\nb",
       std::string(NReader::kReadBlock - 1, 'a') + "\nb\n"},
      {std::string(3 * NReader::kReadBlock, 'a') + std::string("\0b\r", 3),
       std::string(3 * NReader::kReadBlock, 'a') + "\n"},
      {std::string(NReader::kReadBlock, 'a') + "\r", std::string(NReader::kReadBlock, 'a') + "\r\n"},
      // A line cut at a NUL over many blocks, its CR LF across two.
      {std::string(3 * NReader::kReadBlock + 7, '\0') + "\r\nb;c", "\nb;c\n"},
      {"x" + std::string(2 * NReader::kReadBlock, '\0') + "y\r\r\nz", "x\nz\n"},
      {std::string("a\0", 2) + std::string(NReader::kReadBlock - 3, 'q') + "\r\nb", "a\nb\n"},
      {"a" + std::string(2 * NReader::kReadBlock, '\0'), "a\n"},
      {std::string(NReader::kReadBlock + 1, '\0') + "\r", "\n"},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.bytes);
    std::string lines;
    NReader::CollectLines(in, [&](const char* bytes, size_t size) { lines.append(bytes, size); });
    EXPECT_TRUE(lines == c.lines) << Hex(c.bytes.substr(0, 64));
  }
}

// The lines CollectLines hands on, made one line at a time: each line ends
// at LF, loses a CR just before it (one the end of the file ends keeps it),
// and is cut at its first NUL.
std::string LinesOneByOne(const std::string& bytes) {
  std::string lines;
  for (size_t start = 0; start < bytes.size();) {
    size_t end = bytes.find('\n', start);
    const bool lineFeed = end != std::string::npos;
    if (!lineFeed) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    if (lineFeed && !line.empty() && line.back() == '\r') line.pop_back();
    lines += line.substr(0, line.find('\0')) + '\n';
    start = end + 1;
  }
  return lines;
}

// Lines short and far longer than a read block, cut at NULs anywhere, with
// CRs anywhere: wherever the blocks fall, CollectLines hands on what a
// reading one line at a time makes of them.
TEST(ReaderTest, LinesCutAtNulsAgreeWithOneLineAtATime) {
  std::mt19937 random(20261215);
  for (int file = 0; file < 12; ++file) {
    std::string bytes;
    while (bytes.size() < 3 * NReader::kReadBlock) {
      const size_t length = random() % 2 ? random() % 40 : random() % (NReader::kReadBlock + 1000);
      std::string line(length, 'a');
      if (length > 0 && random() % 2) line[random() % length] = '\0';
      if (length > 0 && random() % 3 == 0) line[random() % length] = '\r';
      if (length > 0 && random() % 3 == 0) line.back() = '\r';
      bytes += line + '\n';
    }
    if (file % 2) bytes.pop_back();  // a last line without LF
    std::istringstream in(bytes);
    std::string lines;
    NReader::CollectLines(in, [&](const char* block, size_t size) { lines.append(block, size); });
    EXPECT_TRUE(lines == LinesOneByOne(bytes)) << "file " << file;
  }
}

TEST(ReaderTest, PairsBecomeCodeUnitsWithCrAsLineEnd) {
  struct Case {
    std::string bytes;
    bool bigEndian;
    ZText text;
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
      {std::string("a\0\0\0b\0", 6), false, ZText(TAVREL_TEXT("a\0b"), 3)},
      {std::string("\x3D\xD8\x00\xDE", 4), false, TAVREL_TEXT("\xD83D\xDE00")},
      {"\x3D\xD8", false, TAVREL_TEXT("\xD83D")},
      {std::string("\x00\xDE\x00", 3), false, TAVREL_TEXT("\xDE00")},
      // The CR rule of 8-bit lines does not apply to bytes of a pair.
      {"\r\n", false, TAVREL_TEXT("\x0A0D")},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.bytes);
    ZText text;
    NReader::DecodePairs(in, c.bigEndian, &text);
    EXPECT_EQ(text, c.text) << Hex(c.bytes) << (c.bigEndian ? " big-endian" : " little-endian");
  }
}

TEST(ReaderTest, PairsSpanningManyReads) {
  std::string bytes;
  ZText expected;
  for (int i = 0; i < 100000; ++i) {
    const ZChar unit = static_cast<ZChar>(0x4E00 + i % 1000);
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
    expected += unit;
  }
  std::istringstream in(bytes + "x");
  ZText text;
  NReader::DecodePairs(in, false, &text);
  EXPECT_EQ(text, expected);
}

// The whole first stage, byte-order mark to decoded text.
TEST(ReaderTest, DecodesEachEncoding) {
  struct Case {
    std::string bytes;
    ZText text;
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
      {std::string("\xFF\xFE\x1A\x04\0\0", 6), ZText(TAVREL_TEXT("\x041A\0"), 2)},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.bytes);
    ZText text;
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
       Utf16File(PastTwoBlocks(ZText(TAVREL_TEXT("a;\x00E9\r"))), false),
       {0, 1, 2, 1001, beyondBlock}},
      {"UTF-16BE",
       Utf16File(PastTwoBlocks(ZText(TAVREL_TEXT("a;\x00E9\r"))), true),
       {0, 1, 2, 1001, beyondBlock}},
  };
  for (const auto& c : cases) {
    // Read whole, the same bytes decode.
    std::istringstream whole(c.bytes);
    ZText decoded;
    EXPECT_TRUE(NReader::DecodeStream(whole, c.bytes.size(), &decoded)) << c.encoding;
    EXPECT_GT(decoded.size(), beyondBlock / 2) << c.encoding;
    for (const size_t failAt : c.failAt) {
      ZFailingBuffer failing(c.bytes, failAt);
      std::istream in(&failing);
      ZText text = TAVREL_TEXT("untouched");
      EXPECT_FALSE(NReader::DecodeStream(in, c.bytes.size(), &text))
          << c.encoding << ", failing after byte " << failAt;
      EXPECT_EQ(text, TAVREL_TEXT("untouched")) << c.encoding << ", failing after byte " << failAt;
    }
  }
}

// A literal with the NULs inside it.
template <size_t N>
std::string BytesOf(const char (&literal)[N]) {
  return std::string(literal, N - 1);
}
template <size_t N>
ZText UnitsOf(const ZChar (&literal)[N]) {
  return ZText(literal, N - 1);
}

// `times` lines with CR LF, a lone CR, a NUL and a quoted field across
// lines, then a last line without LF, in 8-bit encodings and in UTF-16.
std::string LinesIn8Bit(bool utf8, size_t times) {
  const std::string line = utf8 ? BytesOf("a;caf\xC3\xA9\r\n\"b\r\nc\rd\";\xE2\x82\xAC\r\ne\0f;g\n")
                                : BytesOf("a;caf\xE9\r\n\"b\r\nc\rd\";\x80\r\ne\0f;g\n");
  std::string bytes = utf8 ? "\xEF\xBB\xBF" : "";
  for (size_t i = 0; i < times; ++i) bytes += line;
  return bytes + "h;\"i\r";
}

ZText LinesIn16Bit(size_t times) {
  const ZText line = UnitsOf(TAVREL_TEXT("a;caf\xE9\r\n\"b\r\nc\rd\";\x20AC\nx\xD83D\xDE00\r\0f;g\r"));
  ZText units;
  for (size_t i = 0; i < times; ++i) units += line;
  return units + TAVREL_TEXT("h;\"i");
}

// DecodeInBlocks hands on the text DecodeStream decodes, however much onBlock
// takes from the front: it calls onBlock only once the text holds
// `blockUnits` units, for 8-bit input only when it ends a line, and for
// input past one read more than once.
TEST(ReaderTest, DecodesInBlocksWhatItDecodesWhole) {
  const struct {
    const char* name;
    std::string bytes;
    bool eightBit;
    bool manyReads;
  } cases[] = {
      {"UTF-8 with mark", LinesIn8Bit(true, 3), true, false},
      {"Windows-1252", LinesIn8Bit(false, 3), true, false},
      {"UTF-16LE", Utf16File(LinesIn16Bit(3), false), false, false},
      {"UTF-16BE", Utf16File(LinesIn16Bit(3), true) + "x", false, false},
      {"UTF-8 with mark, 3 MiB", LinesIn8Bit(true, 120000), true, true},
      {"Windows-1252, 3 MiB", LinesIn8Bit(false, 140000), true, true},
      {"UTF-16LE, 1.5 MiB", Utf16File(LinesIn16Bit(30000), false), false, true},
      {"UTF-16BE, 1.5 MiB", Utf16File(LinesIn16Bit(30000), true), false, true},
  };
  // What onBlock erases from the front of the text it is handed.
  const struct {
    const char* name;
    std::function<size_t(const ZText&)> units;
  } takes[] = {
      {"nothing", [](const ZText&) { return size_t(0); }},
      {"all", [](const ZText& text) { return text.size(); }},
      {"half", [](const ZText& text) { return text.size() / 2; }},
      {"up to the last LF", [](const ZText& text) { return text.rfind('\n') + 1; }},
  };
  for (const auto& c : cases) {
    std::istringstream whole(c.bytes);
    ZText decoded;
    ASSERT_TRUE(NReader::DecodeStream(whole, c.bytes.size(), &decoded)) << c.name;
    for (const size_t blockUnits : {1u, 7u, 4096u, 1u << 18}) {
      for (const auto& take : takes) {
        const std::string what =
            std::string(c.name) + ", blocks of " + std::to_string(blockUnits) + ", taking " + take.name;
        std::istringstream in(c.bytes);
        ZText taken;
        ZText text;
        size_t calls = 0;
        bool tooShort = false;
        bool midLine = false;
        const bool decodedAll = NReader::DecodeInBlocks(in, blockUnits, &text, [&](ZText* block) {
          ++calls;
          tooShort = tooShort || block->size() < blockUnits;
          midLine = midLine || block->empty() || block->back() != '\n';
          const size_t units = take.units(*block);
          taken.append(*block, 0, units);
          block->erase(0, units);
        });
        EXPECT_TRUE(decodedAll) << what;
        EXPECT_TRUE(taken + text == decoded) << what;
        EXPECT_FALSE(tooShort) << what;
        if (c.eightBit) {
          EXPECT_FALSE(midLine) << what;
        }
        if (c.manyReads && blockUnits <= 4096) {
          EXPECT_GT(calls, 1u) << what;
        }
      }
    }
  }
}

// Lends the provider's buffers for the first `lent` conversions, then none,
// so that a conversion fails part way through a file.
class ZLendingUpTo final : public NBuffers::IBuffers {
 public:
  explicit ZLendingUpTo(size_t lent) : mLeft(lent) {}
  int32_t GetWideCharCapacity() override { return NBuffers::GetTextConvBuffers().GetWideCharCapacity(); }
  ZChar* GetWideCharBuffer(int32_t count) override {
    if (mLeft == 0) return nullptr;
    --mLeft;
    return NBuffers::GetTextConvBuffers().GetWideCharBuffer(count);
  }

 private:
  size_t mLeft;
};

// A conversion that fails, in the first block of lines or a later one,
// fails the decoding with no text left and no block after it, though blocks
// were handed on before.
TEST(ReaderTest, FailedConversionInBlocksLeavesNoText) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"UTF-8 with mark", LinesIn8Bit(true, 120000)},
      {"Windows-1252", LinesIn8Bit(false, 140000)},
  };
  for (const auto& c : cases) {
    for (const size_t lent : {0u, 1u, 2u}) {
      ZLendingUpTo buffers(lent);
      SetTextConvBuffers(&buffers);
      std::istringstream in(c.bytes);
      ZText text;
      size_t calls = 0;
      const bool decoded = NReader::DecodeInBlocks(in, 1, &text, [&](ZText*) { ++calls; });
      SetTextConvBuffers(&NBuffers::GetTextConvBuffers());
      EXPECT_FALSE(decoded) << c.name << ", " << lent << " conversions";
      EXPECT_TRUE(text.empty()) << c.name << ", " << lent << " conversions";
      EXPECT_EQ(calls, lent) << c.name << ", " << lent << " conversions";
    }
  }
}

}  // namespace
