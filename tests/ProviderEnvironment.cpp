// The tests link the library's objects, not the shared library whose entry
// point hands the provider to text conversion, so they do it here, once.

#include <Scrim/Buffers.h>
#include <gtest/gtest.h>

#include "Util/TextConv.h"

namespace {

class ProviderEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { SetTextConvBuffers(&NBuffers::GetTextConvBuffers()); }
};

// gtest owns and deletes the environment.
::testing::Environment* const kProvider = ::testing::AddGlobalTestEnvironment(new ProviderEnvironment);

}  // namespace
