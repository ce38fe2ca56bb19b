// Scrim: the buffer provider that lends scratch buffers for text conversion.
// Each thread has a buffer of its own that grows as requests need and is
// released when the thread ends.

#ifndef SCRIM_BUFFERS_H_
#define SCRIM_BUFFERS_H_

#include <Scrim/ScrimExport.h>
#include <Tavrel/Char.h>

#include <cstdint>

namespace NBuffers {

// The provider's buffers, reached by reference; the provider owns the object.
class IBuffers {
 public:
  // The size, in code units, of the calling thread's buffer (0 before its
  // first request).
  virtual int32_t GetWideCharCapacity() = 0;
  // A buffer of at least `count` code units (also for 0), owned by the
  // provider and valid until this thread's next request; null when none can
  // be lent or `count` is negative.
  virtual ZChar* GetWideCharBuffer(int32_t count) = 0;

 protected:
  ~IBuffers() = default;
};

// The provider's buffers for text conversion.
SCRIM_API IBuffers& GetTextConvBuffers();

}  // namespace NBuffers

#endif  // SCRIM_BUFFERS_H_
