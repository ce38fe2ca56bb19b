#include "Tavrel/Inspect.h"

#include <Scrim/Buffers.h>

#include <algorithm>
#include <cstring>
#include <istream>
#include <memory>
#include <streambuf>
#include <string_view>

#include "Tavrel/BlockDriver.h"
#include "Tavrel/BlockLoader.h"
#include "Tavrel/Matcher.h"
#include "Tavrel/Reader.h"
#include "Tavrel/RecordPattern.h"
#include "Tavrel/RecordScanner.h"
#include "Tavrel/TableSize.h"
#include "Tavrel/TableWalk.h"
#include "Util/TextConv.h"
#include "platform/File/File.h"
#include "platform/Kernels/UnitSearch.h"
#include "platform/Memory/Memory.h"

namespace NInspect {

namespace {

using NRecordPattern::kLineFeed;
using NRecordPattern::kQuote;

// Conversion borrows its buffers from the provider, which the shared
// library's entry point hands over; this copy of the decoding has none.
void UseProvider() {
  static const bool set = (SetTextConvBuffers(&NBuffers::GetTextConvBuffers()), true);
  (void)set;
}

// Bytes in memory read as a stream, in place.
class ZBytesBuffer final : public std::streambuf {
 public:
  explicit ZBytesBuffer(std::string_view bytes) {
    char* const begin = const_cast<char*>(bytes.data());
    setg(begin, begin, begin + bytes.size());
  }
  // The bytes read so far.
  size_t Position() const { return static_cast<size_t>(gptr() - eback()); }
};

// Reads `in` to its end, handing on `onBlock(bytes, count)` a block at a
// time. False on a read error.
template <class OnBlock>
bool ReadBlocks(std::istream& in, OnBlock&& onBlock) {
  // Read by the stream, which turns a read error into its bad bit.
  char block[1 << 16];
  while (in.read(block, sizeof block) || in.gcount() > 0) onBlock(block, static_cast<size_t>(in.gcount()));
  return !in.bad();
}

// Reports to `onField` every match of the split of `text` (which ends with
// LF) at `separator`. Returns false where the matcher gives up on the text,
// and Load refuses it.
template <class OnField>
bool Split(const ZText& text, ZChar separator, OnField&& onField) {
  NRecordScanner::ZScanner scanner(separator, NMatcher::StackLayout());
  scanner.Scan(text.data(), 0, text.size(), true, [&](const NRecordScanner::ZMatch& match) {
    onField(ZFieldSpan{match.begin, match.end, match.quoted});
  });
  return scanner.Refusal(NMatcher::StateLimit(text.size(), separator)) == NRecordScanner::ZRefusal::kNone;
}

// Makes room in `lines`, when given, for the lines of a file holding `bytes`:
// about one an LF byte, so that the list is not copied each time it grows.
void ReserveLines(std::string_view bytes, std::vector<ZLine>* lines) {
  if (lines != nullptr) lines->reserve(static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
}

// Counts the text a split loses, and watches the widths of its records.
class ZLossCount {
 public:
  // Counts at the match `field` of `text`, where the last match ended at
  // `*expected`, which it moves past `field`'s terminator.
  void Field(const ZChar* text, size_t* expected, const ZFieldSpan& field) {
    if (field.begin > *expected && !IsEmptyQuotedField(text, *expected, field)) ++mPlaces;
    *expected = field.end + 1;
    ++mFields;
    if (text[field.end] != kLineFeed) return;
    if (mRecords++ == 0) {
      mWidth = mFields;
    } else {
      mWider = mWider || mFields > mWidth;
      mSteady = mSteady && mFields == mWidth;
    }
    mFields = 0;
  }

  uint64_t places() const { return mPlaces; }
  bool wider() const { return mWider; }
  bool steady() const { return mSteady; }

 private:
  uint64_t mPlaces = 0;
  uint64_t mFields = 0;
  uint64_t mRecords = 0;
  uint64_t mWidth = 0;
  bool mWider = false;
  bool mSteady = true;
};

// The block driver's consumer for Survey: counts the text each block's
// matches lose and measures their table, each block split as Load splits it
// and then let go.
class ZBlockSurvey {
 public:
  template <class Scan>
  size_t Decided(const ZChar* units, bool holdsNul, Scan&& scan) {
    ZLossCount* const count = &mCount;
    ZSplitMeasure* const measure = &mMeasure;
    size_t expected = mExpected;
    const size_t decided = scan([&](const NRecordScanner::ZMatch& match) {
      const ZFieldSpan field{match.begin, match.end, match.quoted};
      count->Field(units, &expected, field);
      measure->Field(units, field, holdsNul);
    });
    mExpected = expected - decided;
    return decided;
  }

  const ZLossCount& count() const { return mCount; }
  const ZSplitMeasure& measure() const { return mMeasure; }

 private:
  ZLossCount mCount;
  ZSplitMeasure mMeasure;
  size_t mExpected = 0;  // where the next match would follow the last at once
};

// The length of the value the walk of a Load makes of `field` in `text`
// (NTableWalk::FieldValueInPlace), cut at its first NUL where `holdsNul`.
size_t ValueLength(const ZChar* text, const ZFieldSpan& field, bool holdsNul) {
  const ZChar* const end = text + field.end;
  if (!field.quoted) {
    const ZChar* const begin = text + field.begin;
    return static_cast<size_t>((holdsNul ? std::find(begin, end, ZChar(0)) : end) - begin);
  }
  size_t length = 0;
  for (const ZChar* unit = text + field.begin + 1; unit < end; ++unit) {
    if (*unit == kQuote && (unit + 1 == end || *++unit != kQuote)) break;
    if (holdsNul && *unit == 0) break;
    ++length;
  }
  return length;
}

// A table measured as its records come, never built.
class ZMeasuringSink final : public NTableWalk::ZTableSink {
 public:
  bool Record(const NTableWalk::ZField* fields, size_t count) override {
    return mSize.Add(fields, count) == count;
  }
  void Commit() override { mCommitted = true; }

  // Stores the measure once committed; false before.
  bool Measure(ZTableMeasure* measure) const {
    if (!mCommitted) return false;
    *measure = ZTableMeasure{mSize.rows(), mSize.columns(), mSize.bytes()};
    return true;
  }

 private:
  NTableSize::ZTableSize mSize;
  bool mCommitted = false;
};

}  // namespace

ZReadResult ReadFile(const ZText& path, std::string* bytes, const ZReadProgress& onRead) {
  const std::unique_ptr<NFile::ZFile> file = NFile::ZFile::OpenForReading(path);
  if (!file) return ZReadResult::kNotOpened;
  if (file->Kind() == NFile::ZFileKind::kDirectory) return ZReadResult::kDirectory;
  if (file->Kind() == NFile::ZFileKind::kCharacterDevice) return ZReadResult::kCharacterDevice;
  std::istream in(file.get());
  bytes->clear();
  bytes->reserve(file->SizeHint());
  const uint64_t size = file->SizeHint();
  const bool read = ReadBlocks(in, [&](const char* block, size_t count) {
    bytes->append(block, count);
    if (onRead) onRead(bytes->size(), size);
  });
  return read ? ZReadResult::kRead : ZReadResult::kNotReadToEnd;
}

ZDecoded Decode(const std::string& bytes) { return Decode(bytes, nullptr); }

ZText DecodeLine(ZEncoding encoding, const char* bytes, size_t size) {
  UseProvider();
  return ConvertToWString(encoding == ZEncoding::kUTF8 ? kCodePageUTF8 : kCodePageANSI, bytes, size);
}

bool TraceSplit(const ZText& text, ZChar separator, const std::function<void(const ZFieldSpan&)>& onField) {
  // Split twice: first to learn whether Load refuses the text, so that
  // nothing is reported then.
  if (!Split(text, separator, [](const ZFieldSpan&) {})) return false;
  Split(text, separator, onField);
  return true;
}

bool TraceScannerSplit(const ZText& text, ZChar separator,
                       const std::function<void(const ZFieldSpan&)>& onField) {
  return Split(text, separator, onField);
}

ZText FieldValue(const ZText& text, const ZFieldSpan& span) {
  ZText value(text, span.begin, span.end - span.begin);
  if (span.quoted)
    value.resize(NTableWalk::Unquote(value.data() + 1, value.data() + value.size(), &value[0]));
  return value.substr(0, value.find(ZChar(0)));
}

bool IsEmptyQuotedField(const ZChar* text, size_t begin, const ZFieldSpan& next) {
  return next.begin - begin == 2 && text[begin] == kQuote && text[begin + 1] == kQuote &&
         next.end == next.begin;
}

uint64_t RowsBytes(uint64_t rows, uint64_t columns) { return rows * NTableSize::RowBytes(columns); }

uint64_t CellTextBytes(size_t length) { return NTableSize::TextBytes(length); }

void ZSplitMeasure::Field(const ZChar* text, const ZFieldSpan& field, bool holdsNul) {
  if (mStopped) return;
  mFields.push_back(NTableWalk::ZField{nullptr, ValueLength(text, field, holdsNul)});
  if (text[field.end] != kLineFeed) return;
  mStopped = mSize.Add(mFields.data(), mFields.size()) < mFields.size();
  mFields.clear();
}

ZSurvey Survey(std::string_view bytes, ZChar separator, std::vector<ZLine>* lines) {
  UseProvider();
  ZSurvey survey;
  ZBytesBuffer marked(bytes);
  std::istream mark(&marked);
  survey.encoding = NReader::ReadMark(mark);
  // A NUL byte cuts an 8-bit line, which only the whole text tells.
  const bool eightBit = survey.encoding == ZEncoding::kANSI || survey.encoding == ZEncoding::kUTF8;
  const bool nulByte = eightBit && bytes.find('\0', marked.Position()) != std::string_view::npos;
  ZBytesBuffer whole(bytes);
  std::istream in(&whole);
  ZBlockSurvey consumer;
  NBlockDriver::ZBlockDriver<ZBlockSurvey> driver(separator, &consumer);
  ReserveLines(bytes, lines);
  ZText text;
  if (!NReader::DecodeInBlocks(
          in, NBlockDriver::kBlockUnits, &text, [&driver](ZText* decoded) { driver.Take(decoded); }, lines) ||
      !driver.Finish(&text)) {
    return survey;
  }
  const ZLossCount& count = consumer.count();
  survey.measured = true;
  survey.measure = consumer.measure().measure();
  // A NUL unit cuts a line or a field, which only the whole text tells.
  survey.lossCounted = !nulByte && !driver.HeldNul() && !count.wider();
  survey.lostPlaces = count.places();
  survey.steady = count.steady();
  return survey;
}

// What Load and Save found.

ZDecoded Decode(const std::string& bytes, std::vector<ZLine>* lines) {
  UseProvider();
  ZDecoded decoded;
  ZBytesBuffer marked(bytes);
  std::istream mark(&marked);
  decoded.encoding = NReader::ReadMark(mark);
  decoded.start = marked.Position();
  ReserveLines(bytes, lines);
  ZBytesBuffer whole(bytes);
  std::istream in(&whole);
  NReader::DecodeStream(in, bytes.size(), &decoded.text, lines);
  return decoded;
}

ZLoadOutcome MeasureLoad(const ZText& path, ZChar separator, ZTableMeasure* measure) {
  UseProvider();
  ZMeasuringSink sink;
  ZLoadOutcome outcome;
  NBlockLoader::LoadFile(path.c_str(), separator, NBlockLoader::ZSplit::kScanner, &sink,
                         NBlockLoader::ZRefusalLog::kSilent, &outcome);
  if (sink.Measure(measure) && measure->bytes > NMemory::ObtainableBytes()) {
    outcome = ZLoadOutcome{ZLoadFailure::kTableTooLarge, 0, 0};
  }
  return outcome;
}

}  // namespace NInspect
