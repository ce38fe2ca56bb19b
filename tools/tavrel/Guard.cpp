#include "Guard.h"

#include <exception>
#include <new>

#include "Failure.h"
#include "Text.h"

namespace NTool {

int RunGuarded(const ZInput& input, ZCommand command, const ZLoggingToStandardError& logging,
               const std::function<int()>& work) {
  try {
    return work();
  } catch (const std::bad_alloc&) {
    // Load refuses a table the process could never hold before building it,
    // and says so in the log; else memory ran out on the way.
    SayCannot(Verb(command), input.name,
              logging.messageSeen() ? "its table takes more memory than this process can obtain"
                                    : "memory ran out");
  } catch (const std::exception& error) {
    SayCannot(Verb(command), input.name, Shown(error.what()));
  }
  return kTrouble;
}

}  // namespace NTool
