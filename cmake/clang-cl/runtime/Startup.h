// The start-up of a module built by clang-cl-i686.cmake, which does without
// Visual Studio's static runtime (see Runtime.cmake): what its entry points
// share.

#pragma once

namespace NMsvcStartup {

// Runs the module's static constructors, in the order the linker laid them out.
void RunConstructors();

// Runs what the module registered with atexit (its static destructors),
// last registered first.
void RunExitList();

}  // namespace NMsvcStartup
