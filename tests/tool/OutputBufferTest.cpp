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
class TemporaryFile {
 public:
  TemporaryFile() : path_(testing::TempDir() + "output-buffer-XXXXXX") {
    descriptor_ = mkstemp(&path_[0]);
    EXPECT_GE(descriptor_, 0) << path_;
  }
  ~TemporaryFile() {
    close(descriptor_);
    std::remove(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int descriptor() const { return descriptor_; }
  std::string Contents() const {
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::string path_;
  int descriptor_;
};

TEST(OutputBufferTest, WritesEverythingToAFile) {
  for (size_t size : {0, 1, 1000, 64 * 1024 - 1, 64 * 1024, 64 * 1024 + 1, 300000}) {
    TemporaryFile file;
    tavrel_tool::FileDescriptorBuffer buffer(file.descriptor());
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
class IgnoringBrokenPipes {
 public:
  IgnoringBrokenPipes() : previous_(std::signal(SIGPIPE, SIG_IGN)) {}
  ~IgnoringBrokenPipes() { std::signal(SIGPIPE, previous_); }
  IgnoringBrokenPipes(const IgnoringBrokenPipes&) = delete;
  IgnoringBrokenPipes& operator=(const IgnoringBrokenPipes&) = delete;

 private:
  void (*previous_)(int);
};

// Closes a file descriptor when it goes.
class OwnedDescriptor {
 public:
  explicit OwnedDescriptor(int descriptor) : descriptor_(descriptor) {}
  ~OwnedDescriptor() {
    if (descriptor_ >= 0) close(descriptor_);
  }
  OwnedDescriptor(const OwnedDescriptor&) = delete;
  OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;

  int get() const { return descriptor_; }

 private:
  int descriptor_;
};

// The writing end of a pipe whose reading end is closed.
OwnedDescriptor PipeWithoutReader() {
  int ends[2] = {-1, -1};
  EXPECT_EQ(pipe(ends), 0);
  close(ends[0]);
  return OwnedDescriptor(ends[1]);
}

TEST(OutputBufferTest, KeepsTheReasonOfTheFirstFailedWrite) {
  const IgnoringBrokenPipes ignoring_broken_pipes;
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
    const OwnedDescriptor full(open("/dev/full", O_WRONLY | O_CLOEXEC));
    const OwnedDescriptor pipe_without_reader = PipeWithoutReader();
    const std::map<std::string, int> descriptors = {{"/dev/full", full.get()},
                                                    {"a pipe without a reader", pipe_without_reader.get()},
                                                    {"no descriptor", -1}};
    const std::string where = c.target + ", " + std::to_string(c.size) + " bytes";

    tavrel_tool::FileDescriptorBuffer buffer(descriptors.at(c.target));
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
