#include "Util/TextConv.h"

#include <Scrim/Buffers.h>

#include <atomic>
#include <cstring>
#include <limits>

#include "platform/Assert/Assert.h"
#include "platform/CodePage/CodePage.h"

namespace {

// Hosts recognise the reports by their text and line, so the lines are fixed.
constexpr unsigned kNullStringReportLine = 147;
constexpr unsigned kNoProviderReportLine = 148;
constexpr unsigned kNullANSIStringReportLine = 206;

constexpr int32_t kMaxCount = std::numeric_limits<int32_t>::max();

// The provider object, owned by the provider. Written by the entry point and
// read by every conversion without a lock; atomic so that a write on one
// thread and a read on another stay well defined.
std::atomic<NBuffers::IBuffers*> mpBuffers{nullptr};

}  // namespace

int32_t ConvertToWide(uint32_t codePage, const char* pString, int32_t byteCount, ZChar** out,
                      int32_t capacity) {
  *out = nullptr;
  if (pString == nullptr) TAVREL_REPORT(pString, kNullStringReportLine);
  NBuffers::IBuffers* const buffers = mpBuffers.load(std::memory_order_relaxed);
  if (buffers == nullptr) {
    TAVREL_REPORT(mpBuffers, kNoProviderReportLine);
    return 0;
  }
  ZChar* const buffer = buffers->GetWideCharBuffer(capacity);
  if (buffer == nullptr || pString == nullptr) return 0;
  const int32_t count = NCodePage::MultiByteToWide(codePage, pString, byteCount, buffer, capacity);
  if (count <= 0) return 0;
  *out = buffer;
  return count;
}

const ZChar* ANSIToWide(const char* pANSIString) {
  if (pANSIString == nullptr) {
    TAVREL_REPORT(pANSIString, kNullANSIStringReportLine);
    return nullptr;
  }
  // The terminating NUL is converted too, so the result ends in one.
  const size_t length = std::strlen(pANSIString);
  if (length >= static_cast<size_t>(kMaxCount)) return nullptr;
  const int32_t count = static_cast<int32_t>(length) + 1;
  ZChar* converted = nullptr;
  ConvertToWide(kCodePageANSI, pANSIString, count, &converted, count);
  return converted;
}

bool AppendToWString(uint32_t codePage, const char* bytes, size_t size, ZText* text) {
  // Counts are signed 32-bit all the way down: a longer input fails whole
  // rather than converting a truncated part.
  if (size > static_cast<size_t>(kMaxCount)) return false;
  const int32_t count = static_cast<int32_t>(size);
  ZChar* converted = nullptr;
  const int32_t convertedCount = ConvertToWide(codePage, bytes, count, &converted, count);
  if (convertedCount <= 0) return false;
  text->append(converted, convertedCount);
  return true;
}

ZText ConvertToWString(uint32_t codePage, const char* bytes, size_t size) {
  ZText result;
  AppendToWString(codePage, bytes, size, &result);
  return result;
}

ZText ANSIToWString(const std::string& bytes) {
  return ConvertToWString(kCodePageANSI, bytes.data(), bytes.size());
}

ZText UTF8ToWString(const std::string& bytes) {
  return ConvertToWString(kCodePageUTF8, bytes.data(), bytes.size());
}

void SetTextConvBuffers(NBuffers::IBuffers* buffers) { mpBuffers.store(buffers, std::memory_order_relaxed); }
