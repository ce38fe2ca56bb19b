#include <Scrim/Buffers.h>

#include <algorithm>
#include <memory>
#include <new>

namespace NBuffers {
namespace {

// Small requests share one first allocation instead of growing step by step.
constexpr int32_t kMinimumCapacity = 256;
// Beyond this a buffer is not kept for much smaller requests: one large
// conversion should not pin its memory for the rest of the thread's life.
constexpr int32_t kLargestKeptCapacity = 1 << 20;

struct ThreadBuffer {
  std::unique_ptr<ZChar[]> data;
  int32_t capacity = 0;
};

// Released by the thread's own exit, so a buffer never outlives its thread.
thread_local ThreadBuffer tBuffer;

class ThreadBuffers final : public IBuffers {
 public:
  int32_t GetWideCharCapacity() override { return tBuffer.capacity; }

  ZChar* GetWideCharBuffer(int32_t count) override {
    if (count < 0) return nullptr;
    const bool oversized = tBuffer.capacity > kLargestKeptCapacity && count < tBuffer.capacity / 4;
    if (count > tBuffer.capacity || !tBuffer.data || oversized) {
      // The old contents need not survive a request, so there is nothing to copy.
      const int32_t capacity = std::max(count, kMinimumCapacity);
      tBuffer.data.reset();
      tBuffer.capacity = 0;
      tBuffer.data.reset(new (std::nothrow) ZChar[capacity]);
      if (!tBuffer.data) return nullptr;
      tBuffer.capacity = capacity;
    }
    return tBuffer.data.get();
  }
};

}  // namespace

IBuffers& GetTextConvBuffers() {
  // Holds no data of its own, so it is usable from any thread at any time.
  static ThreadBuffers buffers;
  return buffers;
}

}  // namespace NBuffers
