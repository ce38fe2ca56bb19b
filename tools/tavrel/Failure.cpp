#include "Failure.h"

#include <iostream>

namespace NTool {

// Writes straight to std::cerr and builds no string of its own.
void SayCannot(std::string_view verb, std::string_view name, std::string_view why) {
  std::cerr << "tavrel: cannot " << verb << " " << name << ": " << why << '\n';
}

}  // namespace NTool
