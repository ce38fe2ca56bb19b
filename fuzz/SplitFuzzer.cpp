// Compares the record scanner with the matcher it must equal: for every
// separator, the same tokens and the same failures; the states of each
// search as the matcher counts them, and failure exactly at the count where
// the matcher fails under any limit; the same in parts as in the whole text;
// and Load's table and result alike through either split, through
// ZCSVTable::Load, which builds its rows itself, and through a ZBlockLoader
// handed the text in pieces cut where the input says; TraceSplit places the
// matcher's fields. Each input byte is one code unit, but for the last four
// values, which stand for units from U+0100 up, whose choices cost the
// matcher more.
//
// Built with clang this is a libFuzzer target; otherwise ReplayMain.cpp runs
// it over the files named on the command line.

#include <Scrim/Buffers.h>
#include <Tavrel/Tavrel.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "Tavrel/BlockLoader.h"
#include "Tavrel/Inspect.h"
#include "Tavrel/Matcher.h"
#include "Tavrel/RecordScanner.h"
#include "Util/TextConv.h"
#include "tests/ScannerSplits.h"
#include "tests/testing/MatcherProbe.h"
#include "tests/testing/Splits.h"

namespace {

using NBlockLoader::ZSplit;
using NRecordScanner::ZRefusal;

void Check(bool condition) {
  if (!condition) std::abort();
}

// The matcher's tokens, each cut at its first NUL as it stores them; false
// when it gives up.
bool MatcherTokens(ZText text, ZChar separator, std::vector<ZText>* tokens) {
  NMatcher::ZTokenList list;
  try {
    NMatcher::SplitRecords(&text, separator, &list);
  } catch (const std::runtime_error&) {
    return false;
  }
  for (const ZChar* token : list) tokens->push_back(token);
  return true;
}

// The scanner's tokens, and whether it refuses the text under the matcher's
// limit, and its matches and their states, which must be the matcher's own
// counts, here and in parts cut after the LFs the input's bytes choose; the
// matcher fails under a limit just below the scanner's least.
bool ScannerTokens(ZText text, ZChar separator, const uint8_t* data, size_t size,
                   std::vector<ZText>* tokens) {
  if (text.empty()) return true;
  if (text.back() != '\n') text.push_back('\n');
  NScannerSplits::ZScanned whole(separator, NMatcher::StackLayout());
  NScannerSplits::Scan(text, {}, &whole);
  const NMatcherProbe::ZSplit matcher = NMatcherProbe::Split(text, separator);
  Check(whole.scanner.Refusal(matcher.stateLimit) == matcher.refusal);
  const std::vector<NScannerSplits::ZSearch> completed = NScannerSplits::Searches(matcher);
  Check(completed.size() <= whole.searches.size());
  Check(std::equal(completed.begin(), completed.end(), whole.searches.begin()));
  const uint64_t least = NScannerSplits::LeastLimitPassed(whole.scanner);
  if (least >= 2 && least <= matcher.stateLimit) {
    Check(NMatcherProbe::Split(text, separator, least).refusal == ZRefusal::kNone);
    Check(NMatcherProbe::Split(text, separator, least - 1).refusal == ZRefusal::kComplexity);
  }
  std::vector<size_t> cuts;
  for (size_t at = 0, byte = 0; at < text.size(); ++at) {
    if (text[at] == '\n' && (byte < size ? data[byte++] % 2 == 1 : true)) cuts.push_back(at + 1);
  }
  NScannerSplits::ZScanned parts(separator, NMatcher::StackLayout());
  NScannerSplits::Scan(text, cuts, &parts);
  Check(parts.searches == whole.searches);
  Check(NScannerSplits::LeastLimitPassed(parts.scanner) == least);
  if (matcher.refusal != ZRefusal::kNone) return false;
  for (const NScannerSplits::ZSearch& search : whole.searches) {
    tokens->push_back(text.substr(search.begin, search.end - search.begin).c_str());
    tokens->push_back(ZText(1, text[search.end]));
  }
  return true;
}

// The places of the fields of `text`, each field's begin, end and quotation,
// then whether the split succeeded (with no places when it failed): those
// TraceSplit reports through kScanner, the matcher's own through kMatcher.
std::vector<size_t> TraceThrough(ZSplit split, ZText text, ZChar separator) {
  std::vector<size_t> places;
  if (text.empty()) return places;
  if (text.back() != '\n') text.push_back('\n');
  const auto place = [&](size_t begin, size_t end, bool quoted) {
    places.insert(places.end(), {begin, end, quoted ? size_t(1) : size_t(0)});
  };
  bool traced = true;
  if (split == ZSplit::kScanner) {
    traced = NInspect::TraceSplit(
        text, separator, [&](const NInspect::ZFieldSpan& span) { place(span.begin, span.end, span.quoted); });
  } else {
    try {
      NMatcher::FindMatches(text, separator, [&](size_t begin, size_t end) {
        place(begin, end, end > begin && text[begin] == '"');
      });
    } catch (const std::runtime_error&) {
      places.clear();
      traced = false;
    }
  }
  places.push_back(traced ? 1 : 0);
  return places;
}

// Every cell of `table`, with its result and shape.
std::vector<ZText> Outcome(bool loaded, ZCSVTable& table) {
  std::vector<ZText> cells = {ZText(1, loaded ? '1' : '0'), ZText(1, ZChar(table.MaxRows())),
                              ZText(1, ZChar(table.MaxColumns()))};
  for (uint32_t row = 0; row < table.MaxRows(); ++row) {
    for (uint32_t column = 0; column < table.MaxColumns(); ++column) cells.push_back(table.Get(row, column));
  }
  return cells;
}

std::vector<ZText> LoadThrough(ZSplit split, ZText text, int32_t separatorId) {
  ZCSVTable table(2, 2);
  table.SetSeparator(separatorId);
  const bool loaded = NTesting::LoadText(&text, table.GetSeparator(separatorId), split, &table);
  return Outcome(loaded, table);
}

// Fills a table as Load's sinks do: the first record sets the width, a wider
// one is refused after the fields that fit, and the table is replaced only
// on Commit. Every field must hold no NUL and be followed by one.
class ZTableBuilder final : public NTableWalk::ZTableSink {
 public:
  explicit ZTableBuilder(ZCSVTable* table) : mTable(table) {}

  bool Record(const NTableWalk::ZField* fields, size_t count) override {
    if (mRows.empty()) mWidth = std::max<size_t>(count, 1);
    std::vector<ZText> row;
    for (size_t i = 0; i < count; ++i) {
      const NTableWalk::ZField& field = fields[i];
      Check(field.value[field.length] == 0 && std::char_traits<ZChar>::length(field.value) == field.length);
      if (i < mWidth) row.emplace_back(field.value, field.length);
    }
    row.resize(mWidth);
    mRows.push_back(row);
    return count <= mWidth;
  }
  void Commit() override {
    mTable->Init(static_cast<uint32_t>(mRows.size()), static_cast<uint32_t>(mWidth));
    for (uint32_t row = 0; row < mRows.size(); ++row) {
      for (uint32_t column = 0; column < mWidth; ++column)
        Check(mTable->Set(row, column, mRows[row][column].c_str()));
    }
  }

 private:
  ZCSVTable* const mTable;
  std::vector<std::vector<ZText>> mRows;
  size_t mWidth = 0;
};

// Load's table and result through a ZBlockLoader handed `text` in pieces of
// `sizes` units in turn, Take after each piece (the last one only when
// `takeLast`), then Finish. Every Take may only erase from the front.
std::vector<ZText> LoadInPieces(const ZText& text, int32_t separatorId, const std::vector<size_t>& sizes,
                                bool takeLast) {
  ZCSVTable table(2, 2);
  table.SetSeparator(separatorId);
  ZTableBuilder builder(&table);
  NBlockLoader::ZBlockLoader loader(table.GetSeparator(separatorId), ZSplit::kScanner, &builder);
  ZText held;
  size_t at = 0;
  for (size_t piece = 0; at < text.size(); ++piece) {
    const size_t size = std::min(sizes[piece % sizes.size()], text.size() - at);
    held.append(text, at, size);
    at += size;
    if (at == text.size() && !takeLast) break;
    const ZText given = held;
    loader.Take(&held);
    Check(held.size() <= given.size() && given.compare(given.size() - held.size(), held.size(), held) == 0);
  }
  const bool loaded = loader.Finish(&held);
  Check(held.empty());
  return Outcome(loaded, table);
}

// ZCSVTable::Load of `text` saved as UTF-16LE, which reads back as `text`
// once every CR is a LF: the file's line ends are CR.
std::vector<ZText> LoadFile(const ZText& text, int32_t separatorId) {
  static const std::filesystem::path file =
      std::filesystem::temp_directory_path() /
      ("tavrel-split-fuzzer-" + std::to_string(std::random_device()()) + ".csv");
  std::string bytes = "\xFF\xFE";
  for (ZChar unit : text) {
    if (unit == '\n') unit = '\r';
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ZCSVTable table(2, 2);
  table.SetSeparator(separatorId);
  const std::u16string name = file.u16string();
  const bool loaded = table.Load(ZText(name.begin(), name.end()).c_str());
  std::filesystem::remove(file);
  return Outcome(loaded, table);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool providerSet = (SetTextConvBuffers(&NBuffers::GetTextConvBuffers()), true);
  (void)providerSet;
  // U+0100, a CJK ideograph, a high surrogate and U+FFFF.
  static const ZChar kWide[] = {0x0100, 0x4E00, 0xD800, 0xFFFF};
  ZText text;
  for (size_t i = 0; i < size; ++i) text.push_back(data[i] >= 0xFC ? kWide[data[i] - 0xFC] : ZChar(data[i]));
  ZCSVTable catalogue;
  for (int32_t id = 0; id < 6; ++id) {
    const ZChar separator = catalogue.GetSeparator(id);
    std::vector<ZText> matched;
    std::vector<ZText> scanned;
    const bool matcherSplit = MatcherTokens(text, separator, &matched);
    Check(ScannerTokens(text, separator, data, size, &scanned) == matcherSplit);
    Check(scanned == matched);
    const std::vector<ZText> loaded = LoadThrough(ZSplit::kMatcher, text, id);
    Check(LoadThrough(ZSplit::kScanner, text, id) == loaded);
    // Pieces of sizes the input's first bytes choose, and of one unit each.
    const uint8_t a = size > 0 ? data[0] : 0;
    const uint8_t b = size > 1 ? data[1] : 0;
    const uint8_t c = size > 2 ? data[2] : 0;
    Check(LoadInPieces(text, id, {size_t(1 + a % 16), size_t(1 + b % 64), size_t(1 + c % 5)}, a >= 0x80) ==
          loaded);
    Check(LoadInPieces(text, id, {1}, true) == loaded);
    Check(TraceThrough(ZSplit::kScanner, text, separator) == TraceThrough(ZSplit::kMatcher, text, separator));
    ZText lineFeeds = text;
    std::replace(lineFeeds.begin(), lineFeeds.end(), ZChar('\r'), ZChar('\n'));
    Check(LoadFile(lineFeeds, id) == LoadThrough(ZSplit::kScanner, lineFeeds, id));
  }
  return 0;
}
