#include "Input.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <vector>

#include "Check.h"
#include "Failure.h"
#include "Tavrel/Inspect.h"
#include "Text.h"

namespace NTool {
namespace {

using ZClock = std::chrono::steady_clock;

// How long reading goes on before its progress is shown, and how often the
// line is drawn again after that.
const ZClock::duration kQuietReading = std::chrono::seconds(1);
const ZClock::duration kRedrawEvery = std::chrono::milliseconds(100);

// Maps `path` into `mapped` when it names a regular file that opens.
bool MapRegularFile(const std::string& path, ZMappedFile* mapped) {
  // Without waiting for a writer, as Load opens a FIFO: one is no regular file.
  const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return false;
  struct stat status;
  const bool done = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && mapped->Map(descriptor);
  close(descriptor);
  return done;
}

// Reads standard input to its end into `bytes`. Returns false with the
// reason in `reason` when a read fails.
bool ReadStandardInput(std::string* bytes, std::string* reason, ZProgressLine* progress) {
  struct stat status;
  const uint64_t size = fstat(STDIN_FILENO, &status) == 0 && S_ISREG(status.st_mode)
                            ? static_cast<uint64_t>(status.st_size)
                            : 0;
  bytes->reserve(size);
  std::vector<char> block(1 << 16);
  for (;;) {
    const ssize_t count = read(STDIN_FILENO, block.data(), block.size());
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      *reason = std::string("it cannot be read: ") + std::strerror(errno);
      return false;
    }
    if (count == 0) return true;
    bytes->append(block.data(), static_cast<size_t>(count));
    progress->Update(bytes->size(), size);
  }
}

// For --separator auto: finds the separator of `input`, which was read, and
// says which.
bool FindSeparator(ZInput* input) {
  const int separatorId = SteadySeparator(std::string(input->bytes));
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

ZProgressLine::ZProgressLine(const std::string& name)
    : mName(name), mTerminal(isatty(STDERR_FILENO) == 1), mStart(ZClock::now()) {}

ZProgressLine::~ZProgressLine() {
  if (mDrawn) std::cerr << "\r\033[K" << std::flush;
}

void ZProgressLine::Update(uint64_t read, uint64_t size) {
  if (!mTerminal) return;
  const ZClock::time_point now = ZClock::now();
  if (now - mStart < kQuietReading || (mDrawn && now - mDrawnAt < kRedrawEvery)) return;
  std::cerr << "\rtavrel: reading " << mName << ": " << read;
  if (size > 0) {
    std::cerr << " of " << size << " bytes (" << read * 100 / size << " %)";
  } else {
    std::cerr << " bytes";
  }
  std::cerr << "\033[K" << std::flush;
  mDrawn = true;
  mDrawnAt = now;
}

ZMappedFile::~ZMappedFile() {
  if (!mBytes.empty()) munmap(const_cast<char*>(mBytes.data()), mBytes.size());
}

bool ZMappedFile::Map(int descriptor) {
  struct stat status;
  if (fstat(descriptor, &status) != 0) return false;
  const size_t size = static_cast<size_t>(status.st_size);
  if (size == 0) return true;
  void* const bytes = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, descriptor, 0);
  if (bytes == MAP_FAILED) return false;
  mBytes = std::string_view(static_cast<const char*>(bytes), size);
  return true;
}

bool IsRegularFile(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool OpenInput(const std::string& argument, int separatorId, const char* verb, ZInput* input) {
  input->argument = argument;
  input->separatorId = separatorId == kAutoSeparator ? kDefaultSeparatorID : separatorId;
  const bool standardInput = argument == kStandardStream;
  input->name = standardInput ? kStandardInputName : Shown(argument);
  ZProgressLine progress(input->name);
  const auto onRead = [&progress](uint64_t read, uint64_t size) { progress.Update(read, size); };
  if (standardInput) {
    if (!ReadStandardInput(&input->kept, &input->whyNotRead, &progress)) {
      SayCannot(verb, input->name, input->whyNotRead);
      return false;
    }
    input->read = true;
    input->bytes = input->kept;
  } else {
    if (!NInspect::Utf16FromUtf8(argument, &input->widePath)) {
      SayCannot(verb, input->name, kNameNotUtf8);
      return false;
    }
    // Anything but a regular file is read to its end, opened as Load opens it.
    if (MapRegularFile(argument, &input->mapped)) {
      input->read = true;
      input->bytes = input->mapped.bytes();
    } else {
      input->read = ReadAsLoadDoes(input->widePath, &input->kept, &input->whyNotRead, onRead);
      input->bytes = input->kept;
    }
  }
  // A file that cannot be read keeps the default separator: the command says why.
  return separatorId != kAutoSeparator || !input->read || FindSeparator(input);
}

}  // namespace NTool
