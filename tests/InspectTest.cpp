// What the tools' interface tells of Load and Save, from the library's own
// reading and writing code: the lines Load read, why a Load or a Save fails,
// the name Save writes, the separator catalogue and the text conversions.

#include "Tavrel/Inspect.h"

#include <Tavrel/Tavrel.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "Tavrel/Reader.h"
#include "tests/TableFiles.h"
#include "tests/TestText.h"

namespace {

using NInspect::ZLine;
using NInspect::ZLineEnd;
using NInspect::ZLoadFailure;
using NInspect::ZSaveFailure;
using NTableFiles::ScratchDirectory;
using NTableFiles::Widen;
using NTestText::Bytes;

const uint64_t kNotCut = NInspect::kNotCut;

std::string Describe(const std::vector<ZLine>& lines) {
  std::string out;
  for (const ZLine& line : lines) {
    out += "{text " + std::to_string(line.textStart) + ", bytes " + std::to_string(line.byteStart) + ".." +
           std::to_string(line.endByte) + ", end " + std::to_string(static_cast<int>(line.end)) +
           (line.cutByte == kNotCut ? std::string() : ", cut " + std::to_string(line.cutByte)) +
           ", dropped LF " + std::to_string(line.droppedLineFeeds) + "} ";
  }
  return out;
}

// Each line as Load read it: where it starts in the text and the file, how it
// ended and where, the NUL that cuts it, the LF units dropped inside it.
TEST(InspectTest, DecodeTellsEachLineAsLoadReadIt) {
  const ZLineEnd kLF = ZLineEnd::kLineFeed, kCRLF = ZLineEnd::kCarriageReturnLineFeed,
                 kCR = ZLineEnd::kCarriageReturn, kEnd = ZLineEnd::kEndOfFile;
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<ZLine> lines;
  };
  // Lines cut at a NUL and longer than a read block: only their bytes up to
  // the NUL are kept, the offsets after them are the file's all the same.
  const size_t block = NReader::kReadBlock;
  const std::string nulLine = std::string("ab\0", 3) + std::string(3 * block, '\0') + "x\r\ncd\n";
  const std::string crLfAcrossBlocks = std::string("a\0", 2) + std::string(block - 3, 'q') + "\r\nb";
  const Case cases[] = {
      {"nothing", "", {}},
      {"a NUL cuts a line over several blocks",
       nulLine,
       {{0, 0, 3 * block + 4, kCRLF, 2, 0}, {3, 3 * block + 6, 3 * block + 8, kLF, kNotCut, 0}}},
      {"a NUL cuts a line whose CR LF lies across two blocks",
       crLfAcrossBlocks,
       {{0, 0, block - 1, kCRLF, 1, 0}, {2, block + 1, block + 2, kEnd, kNotCut, 0}}},
      {"a UTF-16 mark alone", Bytes("FF FE"), {}},
      {"Windows-1252: LF, CR LF, the end of the file",
       "a\nbc\r\nd",
       {{0, 0, 1, kLF, kNotCut, 0}, {2, 2, 4, kCRLF, kNotCut, 0}, {5, 6, 7, kEnd, kNotCut, 0}}},
      {"a CR without LF stays in the line's text", "a\rb\n", {{0, 0, 3, kLF, kNotCut, 0}}},
      {"a last line's CR stays", "a\r", {{0, 0, 2, kEnd, kNotCut, 0}}},
      {"UTF-8 after its mark: two bytes, one unit",
       Bytes("EF BB BF C3 A9 3B 78 0A 79"),
       {{0, 3, 7, kLF, kNotCut, 0}, {4, 8, 9, kEnd, kNotCut, 0}}},
      {"a NUL cuts an 8-bit line before its CR LF",
       std::string("ab\0cd\r\nef", 9),
       {{0, 0, 5, kCRLF, 2, 0}, {3, 7, 9, kEnd, kNotCut, 0}}},
      {"UTF-16LE: CR LF, a CR alone with an LF inside, the end",
       Bytes("FF FE 61 00 0D 00 0A 00 62 00 0A 00 63 00 0D 00 64 00"),
       {{0, 2, 4, kCRLF, kNotCut, 0}, {2, 8, 14, kCR, kNotCut, 1}, {5, 16, 18, kEnd, kNotCut, 0}}},
      {"UTF-16BE lines ended by LF alone are one line",
       Bytes("FE FF 00 61 00 0A 00 62 00 0A"),
       {{0, 2, 10, kEnd, kNotCut, 2}}},
      {"UTF-16: a byte left over ends the last line", Bytes("FF FE 61 00 78"), {{0, 2, 5, kEnd, kNotCut, 0}}},
      {"UTF-16: an LF after a CR LF is dropped inside the next line",
       Bytes("FF FE 0D 00 0A 00 0A 00"),
       {{0, 2, 2, kCRLF, kNotCut, 0}, {1, 6, 8, kEnd, kNotCut, 1}}},
  };
  for (const Case& c : cases) {
    std::vector<ZLine> lines;
    const NInspect::ZDecoded decoded = NInspect::Decode(c.bytes, &lines);
    EXPECT_EQ(Describe(lines), Describe(c.lines)) << c.what;
    EXPECT_EQ(decoded.text, NInspect::Decode(c.bytes).text) << c.what;
  }
}

// `lines` cover `bytes` and the decoded `text` in order, each line's text
// holding what its bytes decode to; here every byte or pair is one unit.
void ExpectLinesMatch(const std::string& bytes, const ZText& text, const std::vector<ZLine>& lines,
                      size_t unitBytes, const std::string& what) {
  size_t nextText = 0;
  uint64_t nextByte = unitBytes == 2 ? 2 : 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const ZLine& line = lines[i];
    ASSERT_EQ(line.textStart, nextText) << what << " line " << i;
    ASSERT_EQ(line.byteStart, nextByte) << what << " line " << i;
    const size_t units = static_cast<size_t>((line.endByte - line.byteStart) / unitBytes);
    for (size_t u = 0; u < units; ++u) {
      const unsigned char low = bytes[line.byteStart + u * unitBytes];
      ASSERT_EQ(text[line.textStart + u], ZChar(low)) << what << " line " << i << " unit " << u;
    }
    const size_t endBytes = line.end == ZLineEnd::kCarriageReturnLineFeed ? 2 * unitBytes : unitBytes;
    nextText = line.textStart + units + 1;
    nextByte = line.endByte + (line.end == ZLineEnd::kEndOfFile ? 0 : endBytes);
  }
  EXPECT_EQ(nextByte, bytes.size()) << what;
}

// Lines of every length up to well past a read block, so that lines straddle
// the reads, keep their places in the file and the text.
TEST(InspectTest, DecodedLinesKeepTheirPlacesAcrossReads) {
  std::string ansi, utf16 = Bytes("FF FE");
  for (size_t length = 0; ansi.size() < 700000; length = (length * 7 + 13) % 5000) {
    const std::string line =
        std::string(length, static_cast<char>('a' + length % 26)) + (length % 3 == 0 ? "\r\n" : "\n");
    ansi += line;
    for (const char byte :
         std::string(length, static_cast<char>('a' + length % 26)) + (length % 3 == 0 ? "\r\n" : "\r")) {
      utf16 += byte;
      utf16 += '\0';
    }
  }
  for (const auto& file : {std::make_pair(ansi, size_t(1)), std::make_pair(utf16, size_t(2))}) {
    std::vector<ZLine> lines;
    const NInspect::ZDecoded decoded = NInspect::Decode(file.first, &lines);
    ASSERT_FALSE(lines.empty());
    ExpectLinesMatch(file.first, decoded.text, lines, file.second, file.second == 1 ? "8-bit" : "UTF-16");
  }
}

TEST(InspectTest, LineOfFindsTheLineHoldingAPlace) {
  std::vector<ZLine> lines;
  NInspect::Decode("ab\n\ncd", &lines);
  const size_t expected[] = {0, 0, 0, 1, 2, 2, 2};
  for (size_t position = 0; position < 7; ++position) {
    EXPECT_EQ(NInspect::LineOf(lines, position), expected[position]) << position;
  }
}

// Why a Load fails, as Load's own reading and split tell it, for each way a
// Load of a file fails, and nothing where it loads.
TEST(InspectTest, MeasureLoadTellsWhyLoadFails) {
  ScratchDirectory directory;
  std::string gaveUp = "x;\"";
  for (int i = 0; i < 10000; ++i) gaveUp += "a\"\"";
  std::filesystem::create_directory(directory.Name() + "/folder");
  struct Case {
    const char* what;
    ZText path;
    ZLoadFailure failure;
    int error;
    uint64_t row;
  };
  const Case cases[] = {
    {"a table", directory.Write(TAVREL_TEXT("table.csv"), "a;b\nc;d\n"), ZLoadFailure::kNone, 0, 0},
    {"no name", ZText(), ZLoadFailure::kNoFileName, 0, 0},
    {"a missing file", directory.Path(TAVREL_TEXT("missing.csv")), ZLoadFailure::kNotOpened, ENOENT, 0},
#if defined(_WIN32)
    // Windows takes any UTF-16 name, and opens no directory as a file.
    {"an unpaired surrogate", ZText(1, ZChar(0xD800)), ZLoadFailure::kNotOpened, ENOENT, 0},
    {"a directory", directory.Path(TAVREL_TEXT("folder")), ZLoadFailure::kNotOpened, EACCES, 0},
#else
    {"an unpaired surrogate", ZText(1, ZChar(0xD800)), ZLoadFailure::kNoFileName, 0, 0},
    {"a directory", directory.Path(TAVREL_TEXT("folder")), ZLoadFailure::kDirectory, 0, 0},
#endif
    {"an empty file", directory.Write(TAVREL_TEXT("empty.csv"), ""), ZLoadFailure::kNoText, 0, 0},
    {"a mark alone", directory.Write(TAVREL_TEXT("mark.csv"), Bytes("EF BB BF")), ZLoadFailure::kNoText, 0,
     0},
    {"a wider third record", directory.Write(TAVREL_TEXT("wider.csv"), "a;b\nc\nd;e;f\ng\n"),
     ZLoadFailure::kWiderRecord, 0, 2},
    {"the matcher gives up", directory.Write(TAVREL_TEXT("gave-up.csv"), gaveUp),
     ZLoadFailure::kMatcherGaveUp, 0, 0},
#if !defined(_WIN32)
    {"a character device", Widen("/dev/null"), ZLoadFailure::kCharacterDevice, 0, 0},
#endif
  };
  for (const Case& c : cases) {
    NInspect::ZTableMeasure measure{};
    const NInspect::ZLoadOutcome outcome = NInspect::MeasureLoad(c.path, TAVREL_TEXT(';'), &measure);
    EXPECT_EQ(static_cast<int>(outcome.failure), static_cast<int>(c.failure)) << c.what;
    EXPECT_EQ(outcome.error, c.error) << c.what;
    EXPECT_EQ(outcome.row, c.row) << c.what;
    // Load itself fails exactly there.
    ZCSVTable table;
    EXPECT_EQ(table.Load(c.path.c_str()), c.failure == ZLoadFailure::kNone) << c.what;
  }
}

// Save's name rule: ".csv" appended unless the name ends so, ASCII letters in any case.
TEST(InspectTest, SavedNameIsTheNameSaveWrites) {
  struct Case {
    ZText path;
    ZText saved;
  };
  const Case cases[] = {
      {TAVREL_TEXT("t"), TAVREL_TEXT("t.csv")},
      {TAVREL_TEXT("t.csv"), TAVREL_TEXT("t.csv")},
      {TAVREL_TEXT("t.CsV"), TAVREL_TEXT("t.CsV")},
      {TAVREL_TEXT(".csv"), TAVREL_TEXT(".csv")},
      {TAVREL_TEXT("csv"), TAVREL_TEXT("csv.csv")},
      {TAVREL_TEXT("t.csv.txt"), TAVREL_TEXT("t.csv.txt.csv")},
      {TAVREL_TEXT("t.cs"), TAVREL_TEXT("t.cs.csv")},
      // U+017F, the long s, folds to "s" in Unicode, not in ASCII.
      {ZText(TAVREL_TEXT("t.c")) + ZChar(0x017F) + TAVREL_TEXT("v"),
       ZText(TAVREL_TEXT("t.c")) + ZChar(0x017F) + TAVREL_TEXT("v.csv")},
  };
  for (const Case& c : cases) EXPECT_EQ(NTestText::Hex(NInspect::SavedName(c.path)), NTestText::Hex(c.saved));
}

// SaveTable writes the bytes Save writes, to the same name, and says why it
// could not.
TEST(InspectTest, SaveTableWritesWhatSaveWritesAndTellsWhyNot) {
  ScratchDirectory directory;
  ZCSVTable table(40, 3);
  for (uint32_t row = 0; row < 40; ++row) {
    for (uint32_t column = 0; column < 3; ++column) {
      const ZText cell = Widen("r" + std::to_string(row) + "\"c\n" + std::to_string(column));
      table.Set(row, column, cell.c_str());
    }
  }
  ASSERT_TRUE(table.Save(directory.Path(TAVREL_TEXT("by-save")).c_str()));
  const NInspect::ZSaveOutcome saved =
      NInspect::SaveTable(NInspect::CellsOf(table), directory.Path(TAVREL_TEXT("by-inspect")));
  EXPECT_EQ(static_cast<int>(saved.failure), static_cast<int>(ZSaveFailure::kNone));
  const std::string bytes = NTableFiles::FileBytes(directory.Name() + "/by-save.csv");
  EXPECT_EQ(NTableFiles::FileBytes(directory.Name() + "/by-inspect.csv"), bytes);
  EXPECT_EQ(saved.bytes, bytes.size());

  std::filesystem::create_directory(directory.Name() + "/folder.csv");
  struct Case {
    const char* what;
    ZText path;
    ZSaveFailure failure;
    int error;
  };
  const Case cases[] = {
    {"no name", ZText(), ZSaveFailure::kNoFileName, 0},
// Windows takes any UTF-16 name, and which step fails for a missing folder
// differs between Windows and Wine: the file layer's fakes cover the steps.
#if !defined(_WIN32)
    {"an unpaired surrogate", ZText(1, ZChar(0xDC00)), ZSaveFailure::kNoFileName, 0},
    {"a missing directory", directory.Path(TAVREL_TEXT("missing/t.csv")), ZSaveFailure::kNotCreated, ENOENT},
    {"a directory", directory.Path(TAVREL_TEXT("folder.csv")), ZSaveFailure::kNotOpened, EISDIR},
#endif
  };
  for (const Case& c : cases) {
    const NInspect::ZSaveOutcome outcome = NInspect::SaveTable(NInspect::CellsOf(table), c.path);
    EXPECT_EQ(static_cast<int>(outcome.failure), static_cast<int>(c.failure)) << c.what;
    EXPECT_EQ(outcome.error, c.error) << c.what << ": " << outcome.error;
    EXPECT_FALSE(table.Save(c.path.c_str())) << c.what;
  }
}

TEST(InspectTest, SeparatorsAreTheTablesCatalogue) {
  ZCSVTable table;
  ASSERT_EQ(NInspect::SeparatorCount(), 6);
  for (int32_t id = 0; id < NInspect::SeparatorCount(); ++id) {
    EXPECT_EQ(NInspect::SeparatorOf(id), table.GetSeparator(id)) << id;
  }
}

// The conversions a tool makes of names and cells.
TEST(InspectTest, ConvertsBetweenUtf16AndUtf8) {
  struct Case {
    const char* what;
    std::string utf8;
    bool wellFormed;
    ZText utf16;
  };
  const Case cases[] = {
      {"ASCII", "a;b", true, TAVREL_TEXT("a;b")},
      {"two, three and four bytes", Bytes("C3 A9 E2 82 AC F0 9F 98 80"), true,
       ZText{ZChar(0xE9), ZChar(0x20AC), ZChar(0xD83D), ZChar(0xDE00)}},
      {"an overlong form", Bytes("C0 AF"), false, ZText()},
      {"a surrogate", Bytes("ED A0 80"), false, ZText()},
      {"above U+10FFFF", Bytes("F4 90 80 80"), false, ZText()},
      {"cut short", Bytes("61 E2 82"), false, ZText()},
      {"a lone continuation byte", Bytes("80"), false, ZText()},
  };
  for (const Case& c : cases) {
    ZText text = TAVREL_TEXT("left over");
    EXPECT_EQ(NInspect::Utf16FromUtf8(c.utf8, &text), c.wellFormed) << c.what;
    if (!c.wellFormed) continue;
    EXPECT_EQ(NTestText::Hex(text), NTestText::Hex(c.utf16)) << c.what;
    EXPECT_EQ(NInspect::Utf8Of(text.data(), text.size()), c.utf8) << c.what;
  }
  const ZText unpaired{ZChar('a'), ZChar(0xDC00), ZChar(0xD800)};
  EXPECT_EQ(NTestText::Hex(NInspect::Utf8Of(unpaired.data(), unpaired.size())),
            NTestText::Hex(Bytes("61 EF BF BD EF BF BD")));
  EXPECT_EQ(NTestText::Hex(NInspect::Utf8Of(std::u32string{U'a', 0xD800, 0x110000, 0x1F600})),
            NTestText::Hex(Bytes("61 EF BF BD EF BF BD F0 9F 98 80")));
}

TEST(InspectTest, CodePointsJoinPairsAndKeepUnpairedSurrogates) {
  struct Case {
    ZText units;
    std::u32string codePoints;
  };
  const Case cases[] = {
      {ZText{ZChar('a'), ZChar(0xD83D), ZChar(0xDE00)}, {U'a', 0x1F600}},
      {ZText{ZChar(0xDE00), ZChar(0xD83D)}, {0xDE00, 0xD83D}},
      {ZText{ZChar(0xD83D), ZChar('b')}, {0xD83D, U'b'}},
      {ZText{ZChar(0), ZChar(0xD83D), ZChar(0xD83D), ZChar(0xDE00)}, {0, 0xD83D, 0x1F600}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NInspect::CodePoints(c.units.data(), c.units.size()), c.codePoints) << NTestText::Hex(c.units);
  }
}

}  // namespace
