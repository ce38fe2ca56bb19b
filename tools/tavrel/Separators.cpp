#include "Separators.h"

namespace tavrel_tool {
namespace {

const char* const kNames[kSeparatorCount] = {",", ";", "|", ":", "#", "tab"};

}  // namespace

const char* SeparatorOptionName(int separator_id) {
  return separator_id >= 0 && separator_id < kSeparatorCount ? kNames[separator_id] : "?";
}

int SeparatorIdOf(const std::string& value) {
  if (value == "\t" || value == "\\t") return 5;
  for (int id = 0; id < kSeparatorCount; ++id) {
    if (value == kNames[id] || value == std::to_string(id)) return id;
  }
  return -1;
}

}  // namespace tavrel_tool
