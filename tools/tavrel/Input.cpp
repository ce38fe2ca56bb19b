#include "Input.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <vector>

#include "Check.h"
#include "Tavrel/Inspect.h"
#include "Text.h"

namespace NTool {
namespace {

// Writes the `size` bytes at `bytes` to `descriptor`. Returns false, errno
// set, when a write fails.
bool WriteAll(int descriptor, const char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t written = write(descriptor, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

std::string WhyNotCopied() {
  return std::string("its temporary copy cannot be written: ") + std::strerror(errno);
}

// For --separator auto: finds the separator of `input` and says which. A
// FIFO, which the search reads to its end, is copied so that the command
// can read it again. A file that cannot be read keeps the default separator:
// the command says why it cannot be read.
bool FindSeparator(const char* verb, ZInput* input) {
  std::string bytes;
  std::string reason;
  const bool readsOnce = ReadsOnce(input->path);
  if (!ReadAsLoadDoes(input->widePath, &bytes, &reason)) return true;
  if (readsOnce) {
    if (!input->copy.Create("", &reason) || !input->copy.Write(bytes, &reason)) {
      std::cerr << "tavrel: cannot " << verb << " " << input->name << ": " << reason << '\n';
      return false;
    }
    input->path = input->copy.path();
    NInspect::Utf16FromUtf8(input->path, &input->widePath);
  }
  const int separatorId = SteadySeparator(bytes);
  if (separatorId < 0) {
    std::cerr << "tavrel: " << input->name
              << ": no separator gives every record the same number of fields, two or more; give one with "
                 "--separator\n";
    return false;
  }
  input->separatorId = separatorId;
  std::cerr << "tavrel: " << input->name << ": separator " << SeparatorOptionName(separatorId) << '\n';
  return true;
}

}  // namespace

bool IsRegularFile(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool ReadsOnce(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
}

ZTemporaryFile::~ZTemporaryFile() {
  if (mDescriptor < 0) return;
  close(mDescriptor);
  unlink(mPath.c_str());
}

bool ZTemporaryFile::Create(const char* suffix, std::string* reason) {
  const char* directory = std::getenv("TMPDIR");
  std::string name = std::string(directory && *directory ? directory : "/tmp") + "/tavrel-XXXXXX" + suffix;
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  const int descriptor = mkstemps(buffer.data(), static_cast<int>(std::strlen(suffix)));
  if (descriptor < 0) {
    *reason = std::string("a temporary file cannot be made: ") + std::strerror(errno);
    return false;
  }
  mDescriptor = descriptor;
  mPath = buffer.data();
  return true;
}

bool ZTemporaryFile::CopyFrom(int from, std::string* reason) {
  std::vector<char> block(1 << 16);
  for (;;) {
    const ssize_t count = read(from, block.data(), block.size());
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      *reason = std::string("it cannot be read: ") + std::strerror(errno);
      return false;
    }
    if (count == 0) return true;
    if (!WriteAll(mDescriptor, block.data(), static_cast<size_t>(count))) {
      *reason = WhyNotCopied();
      return false;
    }
  }
}

bool ZTemporaryFile::Write(const std::string& bytes, std::string* reason) {
  if (WriteAll(mDescriptor, bytes.data(), bytes.size())) return true;
  *reason = WhyNotCopied();
  return false;
}

bool OpenInput(const std::string& argument, int separatorId, const char* verb, ZInput* input) {
  input->argument = argument;
  input->separatorId = separatorId == kAutoSeparator ? kDefaultSeparatorID : separatorId;
  if (argument == kStandardStream) {
    input->name = kStandardInputName;
    std::string reason;
    if (!input->copy.Create("", &reason) || !input->copy.CopyFrom(STDIN_FILENO, &reason)) {
      std::cerr << "tavrel: cannot " << verb << " " << input->name << ": " << reason << '\n';
      return false;
    }
    input->path = input->copy.path();
  } else {
    input->name = Shown(argument);
    input->path = argument;
  }
  if (!NInspect::Utf16FromUtf8(input->path, &input->widePath)) {
    std::cerr << "tavrel: cannot " << verb << " " << input->name << ": its name is not UTF-8\n";
    return false;
  }
  return separatorId != kAutoSeparator || FindSeparator(verb, input);
}

}  // namespace NTool
