#include "OutputBuffer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>

namespace {

// `size` bytes that differ from their neighbours, so that a lost or repeated
// block shows.
std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 23);
  return bytes;
}

// A file in the test's temporary folder, removed when this goes.
class ZTemporaryFile {
 public:
  ZTemporaryFile() : mPath(testing::TempDir() + "output-buffer-XXXXXX") {
    mDescriptor = mkstemp(&mPath[0]);
    EXPECT_GE(mDescriptor, 0) << mPath;
  }
  ~ZTemporaryFile() {
    close(mDescriptor);
    std::remove(mPath.c_str());
  }
  ZTemporaryFile(const ZTemporaryFile&) = delete;
  ZTemporaryFile& operator=(const ZTemporaryFile&) = delete;

  int descriptor() const { return mDescriptor; }
  std::string Contents() const {
    std::ifstream in(mPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::string mPath;
  int mDescriptor;
};

TEST(OutputBufferTest, WritesEverythingToAFile) {
  for (size_t size : {0, 1, 1000, 64 * 1024 - 1, 64 * 1024, 64 * 1024 + 1, 300000}) {
    ZTemporaryFile file;
    NTool::ZFileDescriptorBuffer buffer(file.descriptor());
    std::ostream out(&buffer);
    const std::string bytes = Pattern(size);
    // Half in one piece, the rest a byte at a time.
    out.write(bytes.data(), static_cast<std::streamsize>(size / 2));
    for (size_t i = size / 2; i < size; ++i) out.put(bytes[i]);
    out.flush();
    EXPECT_TRUE(out.good()) << size;
    EXPECT_EQ(buffer.error(), 0) << size;
    EXPECT_EQ(file.Contents(), bytes) << size;
  }
}

// Ignores SIGPIPE while it lives, as the tool does, so that writing to a pipe
// without a reader fails with EPIPE instead of ending the test.
class ZIgnoringBrokenPipes {
 public:
  ZIgnoringBrokenPipes() : mpPrevious(std::signal(SIGPIPE, SIG_IGN)) {}
  ~ZIgnoringBrokenPipes() { std::signal(SIGPIPE, mpPrevious); }
  ZIgnoringBrokenPipes(const ZIgnoringBrokenPipes&) = delete;
  ZIgnoringBrokenPipes& operator=(const ZIgnoringBrokenPipes&) = delete;

 private:
  void (*mpPrevious)(int);
};

// Closes a file descriptor when it goes.
class ZOwnedDescriptor {
 public:
  explicit ZOwnedDescriptor(int descriptor) : mDescriptor(descriptor) {}
  ~ZOwnedDescriptor() {
    if (mDescriptor >= 0) close(mDescriptor);
  }
  ZOwnedDescriptor(const ZOwnedDescriptor&) = delete;
  ZOwnedDescriptor& operator=(const ZOwnedDescriptor&) = delete;

  int get() const { return mDescriptor; }

 private:
  int mDescriptor;
};

// The writing end of a pipe whose reading end is closed.
ZOwnedDescriptor PipeWithoutReader() {
  int ends[2] = {-1, -1};
  EXPECT_EQ(pipe(ends), 0);
  close(ends[0]);
  return ZOwnedDescriptor(ends[1]);
}

TEST(OutputBufferTest, KeepsTheReasonOfTheFirstFailedWrite) {
  const ZIgnoringBrokenPipes ignoringBrokenPipes;
  struct Case {
    std::string target;
    size_t size;
    int error;
  };
  const Case cases[] = {
      {"/dev/full", 0, 0},
      {"/dev/full", 10, ENOSPC},
      {"/dev/full", 300000, ENOSPC},
      {"a pipe without a reader", 10, EPIPE},
      {"a pipe without a reader", 300000, EPIPE},
      {"no descriptor", 10, EBADF},
  };
  for (const Case& c : cases) {
    const ZOwnedDescriptor full(open("/dev/full", O_WRONLY | O_CLOEXEC));
    const ZOwnedDescriptor pipeWithoutReader = PipeWithoutReader();
    const std::map<std::string, int> descriptors = {{"/dev/full", full.get()},
                                                    {"a pipe without a reader", pipeWithoutReader.get()},
                                                    {"no descriptor", -1}};
    const std::string where = c.target + ", " + std::to_string(c.size) + " bytes";

    NTool::ZFileDescriptorBuffer buffer(descriptors.at(c.target));
    std::ostream out(&buffer);
    const std::string bytes = Pattern(c.size);
    out.write(bytes.data(), static_cast<std::streamsize>(c.size));
    out.flush();
    EXPECT_EQ(buffer.error(), c.error) << where;
    EXPECT_EQ(out.good(), c.error == 0) << where;
    if (c.error != 0) {
      // Later writes change neither the stream nor the reason.
      out.clear();
      out << "more";
      out.flush();
      EXPECT_FALSE(out.good()) << where;
      EXPECT_EQ(buffer.error(), c.error) << where;
    }
  }
}

}  // namespace
