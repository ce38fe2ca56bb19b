#include "Input.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <vector>

#include "Check.h"
#include "Tavrel/Inspect.h"
#include "Text.h"

namespace NTool {
namespace {

using ZClock = std::chrono::steady_clock;

// How long reading goes on before its progress is shown, and how often the
// line is drawn again after that.
const ZClock::duration kQuietReading = std::chrono::seconds(1);
const ZClock::duration kRedrawEvery = std::chrono::milliseconds(100);

// The progress of reading one file, shown on standard error when it is a
// terminal and the reading has taken about a second: one line, drawn again
// as the bytes come, and erased when the reading ends.
class ZProgressLine {
 public:
  explicit ZProgressLine(const std::string& name)
      : mName(name), mTerminal(isatty(STDERR_FILENO) == 1), mStart(ZClock::now()) {}
  ~ZProgressLine() {
    if (mDrawn) std::cerr << "\r\033[K" << std::flush;
  }
  ZProgressLine(const ZProgressLine&) = delete;
  ZProgressLine& operator=(const ZProgressLine&) = delete;

  // `read` bytes of `size` (0 where the file has no size, as a pipe).
  void Update(uint64_t read, uint64_t size) {
    if (!mTerminal) return;
    const ZClock::time_point now = ZClock::now();
    if (now - mStart < kQuietReading || (mDrawn && now - mDrawnAt < kRedrawEvery)) return;
    std::cerr << "\rtavrel: reading " << mName << ": " << read;
    if (size > 0)
      std::cerr << " of " << size << " bytes (" << read * 100 / size << " %)";
    else
      std::cerr << " bytes";
    std::cerr << "\033[K" << std::flush;
    mDrawn = true;
    mDrawnAt = now;
  }

 private:
  const std::string mName;
  const bool mTerminal;
  const ZClock::time_point mStart;
  ZClock::time_point mDrawnAt;
  bool mDrawn = false;
};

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
  const int separatorId = SteadySeparator(input->bytes);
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

bool OpenInput(const std::string& argument, int separatorId, const char* verb, ZInput* input) {
  input->argument = argument;
  input->separatorId = separatorId == kAutoSeparator ? kDefaultSeparatorID : separatorId;
  const bool standardInput = argument == kStandardStream;
  input->name = standardInput ? kStandardInputName : Shown(argument);
  ZProgressLine progress(input->name);
  const auto onRead = [&progress](uint64_t read, uint64_t size) { progress.Update(read, size); };
  if (standardInput) {
    if (!ReadStandardInput(&input->bytes, &input->whyNotRead, &progress)) {
      std::cerr << "tavrel: cannot " << verb << " " << input->name << ": " << input->whyNotRead << '\n';
      return false;
    }
    input->read = true;
  } else {
    if (!NInspect::Utf16FromUtf8(argument, &input->widePath)) {
      std::cerr << "tavrel: cannot " << verb << " " << input->name << ": its name is not UTF-8\n";
      return false;
    }
    input->read = ReadAsLoadDoes(input->widePath, &input->bytes, &input->whyNotRead, onRead);
  }
  // A file that cannot be read keeps the default separator: the command says why.
  return separatorId != kAutoSeparator || !input->read || FindSeparator(input);
}

}  // namespace NTool
