#include "Separators.h"

namespace NTool {
namespace {

const char* const kNames[kSeparatorCount] = {",", ";", "|", ":", "#", "tab"};

}  // namespace

const char* SeparatorOptionName(int separatorId) {
  return separatorId >= 0 && separatorId < kSeparatorCount ? kNames[separatorId] : "?";
}

int SeparatorIdOf(const std::string& value) {
  if (value == "\t" || value == "\\t") return 5;
  for (int id = 0; id < kSeparatorCount; ++id) {
    if (value == kNames[id] || value == std::to_string(id)) return id;
  }
  return -1;
}

}  // namespace NTool
