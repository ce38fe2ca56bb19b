#include "Tavrel/Inspect.h"

#include <Scrim/Buffers.h>

#include <cstring>
#include <istream>
#include <memory>
#include <streambuf>

#include "Tavrel/BlockLoader.h"
#include "Tavrel/Matcher.h"
#include "Tavrel/Reader.h"
#include "Tavrel/RecordPattern.h"
#include "Tavrel/RecordScanner.h"
#include "Tavrel/TableSize.h"
#include "Util/TextConv.h"
#include "platform/File/File.h"
#include "platform/Kernels/UnitSearch.h"
#include "platform/Memory/Memory.h"

namespace NInspect {

namespace {

using NRecordPattern::kLineFeed;
using NRecordPattern::kQuote;

// Decoded text is counted a block of this many units at a time, as Load
// splits it.
const size_t kBlockUnits = 1 << 16;

// Conversion borrows its buffers from the provider, which the shared
// library's entry point hands over; this copy of the decoding has none.
void UseProvider() {
  static const bool set = (SetTextConvBuffers(&NBuffers::GetTextConvBuffers()), true);
  (void)set;
}

ZEncoding EncodingOf(NReader::ZEncoding encoding) {
  switch (encoding) {
    case NReader::ZEncoding::kUTF8:
      return ZEncoding::kUTF8;
    case NReader::ZEncoding::kUTF16LE:
      return ZEncoding::kUTF16LE;
    case NReader::ZEncoding::kUTF16BE:
      return ZEncoding::kUTF16BE;
    default:
      return ZEncoding::kANSI;
  }
}

// Bytes in memory read as a stream, in place.
class ZBytesBuffer final : public std::streambuf {
 public:
  explicit ZBytesBuffer(const std::string& bytes) {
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

// The file at `path`, as Load reads it: its encoding, and whether a NUL byte
// follows the mark of an 8-bit file. False when it cannot be read to its end.
bool ReadEncoding(const ZText& path, NReader::ZEncoding* encoding, bool* nulByte) {
  const std::unique_ptr<NFile::ZFile> file = NFile::ZFile::OpenForReading(path);
  if (!file) return false;
  std::istream in(file.get());
  *encoding = NReader::ReadMark(in);
  *nulByte = false;
  if (*encoding == NReader::ZEncoding::kUTF16LE || *encoding == NReader::ZEncoding::kUTF16BE)
    return !in.bad();
  return ReadBlocks(in, [nulByte](const char* bytes, size_t count) {
    *nulByte = *nulByte || std::memchr(bytes, 0, count) != nullptr;
  });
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
    } else if (mFields > mWidth) {
      mWider = true;
    }
    mFields = 0;
  }

  uint64_t places() const { return mPlaces; }
  bool wider() const { return mWider; }

 private:
  uint64_t mPlaces = 0;
  uint64_t mFields = 0;
  uint64_t mRecords = 0;
  uint64_t mWidth = 0;
  bool mWider = false;
};

// Counts the text a split of decoded text that arrives a block at a time
// loses, each block split as Load splits it and then let go.
class ZBlockCount {
 public:
  // `nulUnits`: the text may hold NUL units, which cut fields.
  ZBlockCount(ZChar separator, bool nulUnits)
      : mSeparator(separator), mNulUnits(nulUnits), mScanner(separator, NMatcher::StackLayout()) {}

  // `text` holds what the last call left, then new text: counts in the lines
  // whose searches are decided, erasing them from its front.
  void Take(ZText* text) {
    // Once the matcher would give up, nothing is counted.
    if (mScanner.Stopped()) {
      text->clear();
      return;
    }
    // Only new text can end a line that decides more.
    const size_t searched = mSearched;
    mSearched = text->size();
    for (size_t at = text->size(); at > searched; --at) {
      if ((*text)[at - 1] == kLineFeed) return TakeDecided(text, at, false);
    }
  }

  // `text` holds the rest of the text. Stores the count in `places`, or
  // returns false as CountLostText does.
  bool Finish(ZText* text, uint64_t* places) {
    if (!text->empty() && text->back() != kLineFeed) text->push_back(kLineFeed);
    if (mTaken == 0 && text->empty()) return false;
    if (mScanner.Stopped()) return false;
    TakeDecided(text, text->size(), true);
    if (mScanner.Refusal(NMatcher::StateLimit(mTaken + text->size(), mSeparator)) !=
        NRecordScanner::ZRefusal::kNone) {
      return false;
    }
    *places = mCount.places();
    return !mNul && !mCount.wider();
  }

 private:
  // Counts in the searches of (*text)[0, length) that are decided, and
  // erases what they cover.
  void TakeDecided(ZText* text, size_t length, bool textEnds) {
    const ZChar* const units = text->data();
    if (mNulUnits && NKernels::FindAny(units, 0, length, 0, 0, 0) < length) mNul = true;
    ZLossCount* const count = &mCount;
    size_t expected = mExpected;
    const size_t decided =
        mScanner.Scan(units, mTaken, length, textEnds, [&](const NRecordScanner::ZMatch& match) {
          count->Field(units, &expected, {match.begin, match.end, match.quoted});
        });
    mExpected = expected - decided;
    text->erase(0, decided);
    mTaken += decided;
    mSearched = text->size();
  }

  const ZChar mSeparator;
  const bool mNulUnits;
  NRecordScanner::ZScanner mScanner;
  ZLossCount mCount;
  size_t mExpected = 0;  // where the next match would follow the last at once
  size_t mTaken = 0;     // units of the text erased from the front so far
  size_t mSearched = 0;  // units of the text at hand searched for a line end
  bool mNul = false;
};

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

ZReadResult ReadFile(const ZText& path, std::string* bytes) {
  const std::unique_ptr<NFile::ZFile> file = NFile::ZFile::OpenForReading(path);
  if (!file) return ZReadResult::kNotOpened;
  if (file->Kind() == NFile::ZFileKind::kDirectory) return ZReadResult::kDirectory;
  if (file->Kind() == NFile::ZFileKind::kCharacterDevice) return ZReadResult::kCharacterDevice;
  std::istream in(file.get());
  bytes->clear();
  bytes->reserve(file->SizeHint());
  const bool read = ReadBlocks(in, [bytes](const char* block, size_t count) { bytes->append(block, count); });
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

bool IsEmptyQuotedField(const ZChar* text, size_t begin, const ZFieldSpan& next) {
  return next.begin - begin == 2 && text[begin] == kQuote && text[begin + 1] == kQuote &&
         next.end == next.begin;
}

bool CountLostText(const ZText& path, ZChar separator, uint64_t* places) {
  UseProvider();
  NReader::ZEncoding encoding;
  bool nulByte = false;
  if (!ReadEncoding(path, &encoding, &nulByte) || nulByte) return false;
  const std::unique_ptr<NFile::ZFile> file = NFile::ZFile::OpenForReading(path);
  if (!file) return false;
  std::istream in(file.get());
  ZBlockCount count(separator,
                    encoding == NReader::ZEncoding::kUTF16LE || encoding == NReader::ZEncoding::kUTF16BE);
  ZText text;
  if (!NReader::DecodeInBlocks(in, kBlockUnits, &text, [&count](ZText* decoded) { count.Take(decoded); })) {
    return false;
  }
  return count.Finish(&text, places);
}

bool MeasureFile(const ZText& path, ZChar separator, ZTableMeasure* measure) {
  UseProvider();
  ZMeasuringSink sink;
  NBlockLoader::LoadFile(path.c_str(), separator, NBlockLoader::ZSplit::kScanner, &sink,
                         NBlockLoader::ZRefusalLog::kSilent);
  return sink.Measure(measure);
}

uint64_t RowsBytes(uint64_t rows, uint64_t columns) { return rows * NTableSize::RowBytes(columns); }

uint64_t CellTextBytes(size_t length) { return NTableSize::TextBytes(length); }

bool MeasureText(const ZText& text, ZChar separator, ZTableMeasure* measure) {
  ZMeasuringSink sink;
  NBlockLoader::ZBlockLoader loader(separator, NBlockLoader::ZSplit::kScanner, &sink,
                                    NBlockLoader::ZRefusalLog::kSilent);
  ZText units = text;  // the walk unquotes fields in place
  loader.Finish(&units);
  return sink.Measure(measure);
}

// What Load and Save found.

ZDecoded Decode(const std::string& bytes, std::vector<ZLine>* lines) {
  UseProvider();
  ZDecoded decoded;
  ZBytesBuffer marked(bytes);
  std::istream mark(&marked);
  decoded.encoding = EncodingOf(NReader::ReadMark(mark));
  decoded.start = marked.Position();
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
