// The tests link the library's objects, not the shared library whose entry
// point hands the provider to text conversion, so they do it here, once.
// With TAVREL_TEST_SPLIT=reference every Load splits through Boost.Regex
// alone, so the same tests check the reference the record scanner must equal.

#include <Scrim/Buffers.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "Tavrel/Tokenizer.h"
#include "Util/TextConv.h"

namespace {

class ProviderEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    SetTextConvBuffers(&NBuffers::GetTextConvBuffers());
    const char* split = std::getenv("TAVREL_TEST_SPLIT");
    if (split != nullptr && std::strcmp(split, "reference") == 0) NTokenizer::SetSplit(NTokenizer::ZSplit::kReference);
  }
};

// gtest owns and deletes the environment.
::testing::Environment* const kProvider = ::testing::AddGlobalTestEnvironment(new ProviderEnvironment);

}  // namespace
