#include "OutputBuffer.h"

#include <unistd.h>

#include <cerrno>

namespace NTool {
namespace {

// Large enough that a big table costs few system calls.
const size_t kBlockSize = 64 * 1024;

}  // namespace

ZFileDescriptorBuffer::ZFileDescriptorBuffer(int descriptor) : mDescriptor(descriptor), mBlock(kBlockSize) {
  setp(mBlock.data(), mBlock.data() + mBlock.size());
}

ZFileDescriptorBuffer::int_type ZFileDescriptorBuffer::overflow(int_type character) {
  if (!WriteCollected()) return traits_type::eof();
  if (!traits_type::eq_int_type(character, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(character);
    pbump(1);
  }
  return traits_type::not_eof(character);
}

int ZFileDescriptorBuffer::sync() { return WriteCollected() ? 0 : -1; }

bool ZFileDescriptorBuffer::WriteCollected() {
  const char* next = pbase();
  const char* const end = pptr();
  while (mError == 0 && next < end) {
    const ssize_t written = write(mDescriptor, next, static_cast<size_t>(end - next));
    if (written > 0) {
      next += written;
    } else if (written < 0 && errno != EINTR) {
      mError = errno;
    } else if (written == 0) {
      mError = EIO;  // a descriptor that takes nothing would keep this loop going for ever
    }
  }
  setp(mBlock.data(), mBlock.data() + mBlock.size());
  return mError == 0;
}

}  // namespace NTool
