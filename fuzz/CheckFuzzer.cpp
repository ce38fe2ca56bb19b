// Holds what tavrel check says of arbitrary bytes against ZCSVTable::Load of
// the same bytes as a file: every claim of every finding (the cell, what it
// holds, the rows and cells Load keeps, the result) must hold. The first byte
// picks the separator; the rest is the file.
//
// Built with clang this is a libFuzzer target; otherwise ReplayMain.cpp runs
// it over the files named on the command line.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "LoadClaims.h"

namespace {

constexpr int32_t kSeparators = 6;

// A file of this process's own, so that fuzzing jobs side by side do not share one.
const std::string& FilePath() {
  static const std::string path = (std::filesystem::temp_directory_path() /
                                   ("tavrel-check-fuzzer-" + std::to_string(std::random_device()()) + ".csv"))
                                      .string();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int separatorId = data[0] % kSeparators;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::vector<std::string> belied = NTesting::BeliedClaims(bytes, separatorId, FilePath());
  for (const std::string& claim : belied) std::fprintf(stderr, "belied: %s\n", claim.c_str());
  std::remove(FilePath().c_str());
  if (!belied.empty()) std::abort();
  return 0;
}
