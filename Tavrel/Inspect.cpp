#include "Tavrel/Inspect.h"

#include <Scrim/Buffers.h>

#include <istream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "Tavrel/Division.h"
#include "Tavrel/Matcher.h"
#include "Tavrel/Reader.h"
#include "Tavrel/RecordPattern.h"
#include "Util/TextConv.h"
#include "platform/File/File.h"

namespace NInspect {

namespace {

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

// The matcher's matches of `text`, appended to `spans` with their places in
// the whole text, which begins `offset` units before `text` does, leaving out
// those in its first `padding` units. Throws what the matcher throws when it
// gives up.
void MatcherSpans(const ZText& text, size_t padding, size_t offset, ZChar separator,
                  std::vector<ZFieldSpan>* spans) {
  NMatcher::FindMatches(text, separator, [&](size_t begin, size_t end) {
    const bool quoted = end > begin && text[begin] == NRecordPattern::kQuote;
    if (begin >= padding) spans->push_back(ZFieldSpan{begin + offset, end + offset, quoted});
  });
}

}  // namespace

ZReadResult ReadFile(const std::basic_string<ZChar>& path, std::string* bytes) {
  const std::unique_ptr<NFile::ZFile> file = NFile::ZFile::OpenForReading(path);
  if (!file) return ZReadResult::kNotOpened;
  std::istream in(file.get());
  // Read by the stream, which turns a read error into its bad bit.
  bytes->clear();
  char block[1 << 16];
  while (in.read(block, sizeof block) || in.gcount() > 0) {
    bytes->append(block, static_cast<size_t>(in.gcount()));
  }
  return in.bad() ? ZReadResult::kNotReadToEnd : ZReadResult::kRead;
}

ZDecoded Decode(const std::string& bytes) {
  UseProvider();
  std::istringstream in(bytes);
  ZDecoded decoded;
  decoded.encoding = EncodingOf(NReader::ReadMark(in));
  decoded.start = static_cast<size_t>(in.tellg());
  in.seekg(0);
  NReader::DecodeStream(in, bytes.size(), &decoded.text);
  return decoded;
}

std::basic_string<ZChar> DecodeLine(ZEncoding encoding, const char* bytes, size_t size) {
  UseProvider();
  return ConvertToWString(encoding == ZEncoding::kUTF8 ? kCodePageUTF8 : kCodePageANSI, bytes, size);
}

bool TraceSplit(const std::basic_string<ZChar>& text, ZChar separator,
                const std::function<void(const ZFieldSpan&)>& onField) {
  NDivision::ZDivision division(separator, NDivision::ZSplit::kScanner);
  std::vector<ZFieldSpan> scannerSpans;
  const size_t handOverAt =
      division.Decide(text.data(), text.size(), text.size(), true, [&](const NRecordScanner::ZMatch& match) {
        scannerSpans.push_back(ZFieldSpan{match.begin, match.end, match.quoted});
      });
  // The matcher's part before any report, so that nothing is reported when
  // it gives up.
  std::vector<ZFieldSpan> matcherSpans;
  if (division.HandsOver()) {
    ZText rest = text.substr(handOverAt);
    try {
      NDivision::SplitRest(&rest, handOverAt, [&](ZText* part, size_t padding) {
        matcherSpans.clear();
        MatcherSpans(*part, padding, handOverAt - padding, separator, &matcherSpans);
      });
    } catch (const std::runtime_error&) {
      return false;
    }
  }
  for (const ZFieldSpan& span : scannerSpans) onField(span);
  for (const ZFieldSpan& span : matcherSpans) onField(span);
  return true;
}

}  // namespace NInspect
