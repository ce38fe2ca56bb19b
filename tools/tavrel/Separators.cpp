#include "Separators.h"

#include "Tavrel/Inspect.h"

namespace NTool {
namespace {

// What people type for the separator `separator`: the character itself, but
// a tab, which a shell makes awkward to type, by its name.
std::string NameOf(ZChar separator) {
  return separator == TAVREL_TEXT('\t') ? "tab" : NInspect::Utf8Of(&separator, 1);
}

}  // namespace

std::string SeparatorOptionName(int separatorId) {
  return separatorId >= 0 && separatorId < NInspect::SeparatorCount()
             ? NameOf(NInspect::SeparatorOf(separatorId))
             : "?";
}

int SeparatorIdOf(const std::string& value) {
  for (int id = 0; id < NInspect::SeparatorCount(); ++id) {
    const ZChar separator = NInspect::SeparatorOf(id);
    if (value == NameOf(separator) || value == std::to_string(id)) return id;
    if (separator == TAVREL_TEXT('\t') && (value == "\t" || value == "\\t")) return id;
  }
  return -1;
}

}  // namespace NTool
