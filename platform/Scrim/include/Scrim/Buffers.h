// Scrim: the buffer provider that lends scratch buffers for text conversion.

#ifndef SCRIM_BUFFERS_H_
#define SCRIM_BUFFERS_H_

#include <Tavrel/Tavrel.h>

#include <cstdint>

#if defined(_WIN32)
#if defined(SCRIM_BUILDING)
#define SCRIM_API __declspec(dllexport)
#else
#define SCRIM_API __declspec(dllimport)
#endif
#else
#define SCRIM_API __attribute__((visibility("default")))
#endif

namespace NBuffers {

class IBuffers {
 public:
  // The largest buffer, in code units, this thread has been lent so far.
  virtual int32_t GetWideCharCapacity() = 0;
  // A buffer of at least `count` code units, reused by this thread's next
  // request; null when none can be lent (or `count` is negative).
  virtual ZChar* GetWideCharBuffer(int32_t count) = 0;

 protected:
  ~IBuffers() = default;
};

// The provider's buffers; the provider owns the object.
SCRIM_API IBuffers& GetTextConvBuffers();

}  // namespace NBuffers

#endif  // SCRIM_BUFFERS_H_
