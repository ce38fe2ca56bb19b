#include "OutputBuffer.h"

#include <unistd.h>

#include <cerrno>

namespace tavrel_tool {
namespace {

// Large enough that a big table costs few system calls.
const size_t kBlockSize = 64 * 1024;

}  // namespace

FileDescriptorBuffer::FileDescriptorBuffer(int descriptor) : descriptor_(descriptor), block_(kBlockSize) {
  setp(block_.data(), block_.data() + block_.size());
}

FileDescriptorBuffer::int_type FileDescriptorBuffer::overflow(int_type character) {
  if (!WriteCollected()) return traits_type::eof();
  if (!traits_type::eq_int_type(character, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(character);
    pbump(1);
  }
  return traits_type::not_eof(character);
}

int FileDescriptorBuffer::sync() { return WriteCollected() ? 0 : -1; }

bool FileDescriptorBuffer::WriteCollected() {
  const char* next = pbase();
  const char* const end = pptr();
  while (error_ == 0 && next < end) {
    const ssize_t written = write(descriptor_, next, static_cast<size_t>(end - next));
    if (written > 0) {
      next += written;
    } else if (written < 0 && errno != EINTR) {
      error_ = errno;
    } else if (written == 0) {
      error_ = EIO;  // a descriptor that takes nothing would keep this loop going for ever
    }
  }
  setp(block_.data(), block_.data() + block_.size());
  return error_ == 0;
}

}  // namespace tavrel_tool
