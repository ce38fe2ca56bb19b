// Standard output of the tavrel tool: a stream buffer over a file descriptor
// that keeps the system's reason for a failed write, which std::ostream itself
// reduces to a bad bit.

#ifndef TAVREL_TOOLS_TAVREL_OUTPUTBUFFER_H_
#define TAVREL_TOOLS_TAVREL_OUTPUTBUFFER_H_

#include <streambuf>
#include <vector>

namespace NTool {

// Collects what a std::ostream writes and hands it to write(2) on
// `descriptor` in large blocks. Once a write has failed it drops everything
// after it, and the stream goes bad. Flush the stream before this goes away:
// what is still collected then is dropped.
class ZFileDescriptorBuffer : public std::streambuf {
 public:
  explicit ZFileDescriptorBuffer(int descriptor);
  ZFileDescriptorBuffer(const ZFileDescriptorBuffer&) = delete;
  ZFileDescriptorBuffer& operator=(const ZFileDescriptorBuffer&) = delete;

  // The errno of the first write that failed; 0 while every write succeeded.
  int error() const { return mError; }

 protected:
  int_type overflow(int_type character) override;
  int sync() override;

 private:
  // Writes out what is collected. Returns false when a write failed, now or before.
  bool WriteCollected();

  int mDescriptor;
  std::vector<char> mBlock;
  int mError = 0;
};

}  // namespace NTool

#endif  // TAVREL_TOOLS_TAVREL_OUTPUTBUFFER_H_
